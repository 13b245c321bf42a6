// Platform: the services the kit reaches the operating system through,
// handed to the door as one bundle.
#pragma once

#include "platform/console/console.h"
#include "platform/files/files.h"
#include "platform/line/link.h"
#include "platform/process/process.h"
#include "platform/time/clock.h"
#include "platform/time/multitasker.h"

struct Platform {
  Clock& clock;
  Files& files;
  Process& process;
  Multitasker& multitasker;
  Console& console;
  Link& link;
};
