// VirtualPlatform: every service a door needs, for tests: a virtual clock,
// process, console and line, the real file code on a directory of the
// test's choosing, and an idle wait that returns at once.
#pragma once

#include <string>

#include "platform/files/linux_files.h"
#include "platform/platform.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_console.h"
#include "platform/virtual/virtual_link.h"
#include "platform/virtual/virtual_multitasker.h"
#include "platform/virtual/virtual_process.h"

class VirtualPlatform {
 public:
  // currentDir is the door's current directory (a temporary directory, as a
  // rule); relative paths and the start directory count from it. Each wait
  // of the multitasker moves the clock on one tick, so a key wait or a delay
  // under test makes progress; multitasker().SetAdvancedClock(nullptr) stops
  // that.
  explicit VirtualPlatform(std::string currentDir = "/");
  VirtualPlatform(const VirtualPlatform&) = delete;
  VirtualPlatform& operator=(const VirtualPlatform&) = delete;

  Platform& platform() { return platform_; }
  VirtualClock& clock() { return clock_; }
  VirtualProcess& process() { return process_; }
  VirtualConsole& console() { return console_; }
  VirtualLink& link() { return link_; }
  VirtualMultitasker& multitasker() { return multitasker_; }
  LinuxFiles& files() { return files_; }

 private:
  VirtualClock clock_;
  VirtualProcess process_;
  LinuxFiles files_;
  VirtualMultitasker multitasker_;
  VirtualConsole console_;
  VirtualLink link_;
  Platform platform_;
};
