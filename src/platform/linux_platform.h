// LinuxPlatform: the door's services on the host, built in the order they
// lean on each other and handed to the kit as one Platform bundle.
#pragma once

#include <memory>
#include <string_view>

#include "platform/files/linux_files.h"
#include "platform/line/line_options.h"
#include "platform/platform.h"
#include "platform/process/linux_process.h"
#include "platform/time/linux_clock.h"
#include "platform/time/linux_multitasker.h"

class LinuxPlatform {
 public:
  // argv0 is the path the program was started by. The process comes first,
  // so its signal handlers are in place before the console looks for them;
  // the console and the line register their descriptors with the idle wait.
  LinuxPlatform(const LineOptions& options, std::string_view argv0);
  LinuxPlatform(const LinuxPlatform&) = delete;
  LinuxPlatform& operator=(const LinuxPlatform&) = delete;

  Platform& platform() { return platform_; }
  LinuxProcess& process() { return process_; }
  LinuxClock& clock() { return clock_; }
  LinuxMultitasker& multitasker() { return multitasker_; }

 private:
  LinuxProcess process_;
  LinuxClock clock_;
  LinuxFiles files_;
  LinuxMultitasker multitasker_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Link> link_;  // after the console: it goes first, while the terminal is still set up
  Platform platform_;
};
