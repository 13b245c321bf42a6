// Test support for key input and the watch: a started door on the virtual
// platform with a caller on the line, its activity log in a temporary
// directory, and a recorder for the status-line pages the kit asks for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/door.h"
#include "door/kit_init.h"
#include "platform/linux_files.h"
#include "platform/virtual_clock.h"
#include "platform/virtual_console.h"
#include "platform/virtual_link.h"
#include "platform/virtual_multitasker.h"
#include "platform/virtual_process.h"
#include "support/temp_dir.h"
#include "term/caller_line.h"
#include "util/door_end.h"

namespace control_test {

// The PC's tick count goes back to 0 at midnight; the virtual clock's own
// count runs on, so this one wraps it at the BIOS count of a day.
class BiosClock : public VirtualClock {
 public:
  static constexpr std::int32_t kTicksPerDay = 0x1800B0;
  std::int32_t Ticks() override { return VirtualClock::Ticks() % kTicksPerDay; }
};

// The virtual services, with a multitasker that moves the clock on one tick
// per time slice, so every wait of the door makes progress.
struct VirtualServices {
  TempDir dir;
  BiosClock clock;
  VirtualProcess process{dir.path()};
  LinuxFiles files{process};
  VirtualMultitasker multitasker{&clock};
  VirtualConsole console;
  VirtualLink link;
  Platform platform{clock, files, process, multitasker, console, link};
};

// Status-line page requests, in order, from every door of the test.
inline std::vector<int>& PagesAsked() {
  static std::vector<int> pages;
  return pages;
}
inline void RecordPage(Door&, std::uint8_t page) { PagesAsked().push_back(page); }

// A remote call on COM1 with an hour left, started as the door start-up
// leaves it, except that the hooks are empty unless a test installs them.
class ControlTest : public ::testing::Test {
 protected:
  ControlTest() : door(vs.platform) {
    PagesAsked().clear();
    DoorState& s = door.state;
    s.started = true;
    InstallUpwardCalls(door);
    s.localMode = false;
    s.inactivityCounting = true;
    s.hotKeysEnabled = true;
    s.doorDeviceInstalled = true;
    s.statusPageHook = RecordPage;
    s.exitInfo.set(exitinfo::baudRate, 19200);
    s.exitInfo.set(exitinfo::timeLimit, 60);
    s.exitInfo.set(exitinfo::user::elapsed, 10);
    s.exitInfo.set(exitinfo::statusLine, 10);
    s.bbsConfig.set(config::logPath, Text(vs.dir / "RA.LOG"));
    SetFossilPort(door, 0);
    vs.link.Init(0);
  }

  // The activity log's lines as the BBS would read them, text only.
  bool Logged(const std::string& text) const {
    return vs.dir.Exists("RA.LOG") && vs.dir.Read("RA.LOG").find(text) != std::string::npos;
  }

  // Runs a step that must end the door; the exit code it ended with.
  template <typename Step>
  int EndsWith(Step step) {
    try {
      step();
    } catch (const DoorEnded& ended) {
      EXPECT_FALSE(ended.isRunTimeError);
      return ended.exitCode;
    }
    ADD_FAILURE() << "the door did not end";
    return -1;
  }

  std::string Sent() { return vs.link.TakeSent(); }

  VirtualServices vs;
  Door door;
};

inline std::string Ext(std::uint8_t code) { return std::string(1, '\0') + static_cast<char>(code); }

}  // namespace control_test
