// Test support for key input and the watch: a started door on the virtual
// platform with a caller on the line, its activity log in a temporary
// directory, and a recorder for the status-line pages the kit asks for.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lifecycle/door.h"
#include "support/started_door.h"
#include "term/caller_line.h"
#include "util/unwind_to_exit.h"

namespace control_test {

// The PC's tick count goes back to 0 at midnight; the virtual clock's own
// count runs on, so this one wraps it at the BIOS count of a day.
class BiosClock : public VirtualClock {
 public:
  static constexpr std::int32_t kTicksPerDay = 0x1800B0;
  std::int32_t Ticks() override { return VirtualClock::Ticks() % kTicksPerDay; }
};

// Status-line page requests, in order, from every door of the test.
inline std::vector<int>& PagesAsked() {
  static std::vector<int> pages;
  return pages;
}
inline void RecordPage(DoorControl&, std::uint8_t page) { PagesAsked().push_back(page); }

// A remote call on COM1 with 50 of its 60 minutes left, started as the
// door start-up leaves it, except that the watch's hooks are empty and the
// status line's pages only recorded, unless a test names its own.
inline StartedDoorBuilder RemoteCall() {
  return StartedDoorBuilder()
      .CurrentDir("")
      .Watched()
      .StatusPages(RecordPage)
      .TimeLeftHook(nullptr)
      .InactivityHook(nullptr)
      .Baud(19200)
      .Elapsed(10)
      .LogFile("RA.LOG")
      .LineOpen();
}

// The door on the midnight-wrapping clock, which each time slice moves on
// one tick so every wait of the door makes progress; its services under the
// names the control tests use.
struct VirtualServices {
  explicit VirtualServices(StartedDoorBuilder options) : started(options.Clock(clock)) {}

  BiosClock clock;
  StartedDoor started;
  const TempDir& dir = started.dir;
  VirtualProcess& process = started.vp.process();
  VirtualMultitasker& multitasker = started.vp.multitasker();
  VirtualConsole& console = started.vp.console();
  VirtualLink& link = started.vp.link();
};

class ControlTest : public ::testing::Test {
 protected:
  explicit ControlTest(const StartedDoorBuilder& options = RemoteCall()) : vs(options) { PagesAsked().clear(); }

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
  Door& door = vs.started.door;
};

// The same call's door before its start-up ran: the watch has never
// counted, and no hooks are in place.
class BeforeStartTest : public ControlTest {
 protected:
  BeforeStartTest() : ControlTest(RemoteCall().BeforeStart()) {}
};

inline std::string Ext(std::uint8_t code) { return std::string(1, '\0') + static_cast<char>(code); }

}  // namespace control_test
