// Platform: the services the kit reaches the operating system through,
// handed to the door as one bundle.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/link.h"
#include "platform/multitasker.h"
#include "platform/process.h"

struct Platform {
  Clock& clock;
  Files& files;
  Process& process;
  Multitasker& multitasker;
  Console& console;
  Link& link;
};
