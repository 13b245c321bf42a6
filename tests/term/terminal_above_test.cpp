// The terminal layer's calls up: a layer built without the ones above it
// fails at the first call up, naming what is missing; once a layer has
// registered, the calls reach its routines on its own context.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "lifecycle/door.h"
#include "platform/virtual/virtual_platform.h"
#include "term/door_device.h"
#include "term/door_terminal.h"

namespace {

// Records what the terminal asked of the layer above, on the context it registered.
struct RecordingControl {
  std::vector<std::string> asked;
  std::string waitingKeys;
};

RecordingControl& Of(void* control) { return *static_cast<RecordingControl*>(control); }

const TerminalKeyCalls kRecordingCalls{
    .pollKeys = [](void* c) { Of(c).asked.push_back("poll"); return !Of(c).waitingKeys.empty(); },
    .getKey =
        [](void* c) {
          Of(c).asked.push_back("get");
          const auto key = static_cast<std::uint8_t>(Of(c).waitingKeys.front());
          Of(c).waitingKeys.erase(0, 1);
          return key;
        },
    .putKeyBack = [](void* c, std::uint8_t key) { Of(c).asked.push_back("back " + std::string(1, static_cast<char>(key))); },
    .giveTimeSlice = [](void* c) { Of(c).asked.push_back("slice"); },
    .getKeyFrom = [](void* c, const Text&) { Of(c).asked.push_back("from"); return std::uint8_t{0}; },
    .delay = [](void* c, std::uint16_t) { Of(c).asked.push_back("delay"); },
    .runCommand = [](void* c, const Text&) { Of(c).asked.push_back("run"); },
    .redrawStatusLine = [](void* c, std::uint8_t) { Of(c).asked.push_back("status"); },
    .callersTicksLeft = [](const void*) { return std::optional<std::uint32_t>{}; },
};

TEST(TerminalAboveTest, ATerminalWithoutTheLayersAboveFailsNamingWhatIsMissing) {
  VirtualPlatform vp;
  DoorTerminal terminal(vp.platform());
  try {
    terminal.terminalAbove.RequireRegistered();
    FAIL() << "a terminal alone has no key input";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("key input and wait (control)"), std::string::npos) << e.what();
  }
  // A write statement polls the keys after its chunk: the same failure, not a null call.
  EXPECT_THROW(WriteStatement(terminal, "x"), std::logic_error);
}

TEST(TerminalAboveTest, WithoutTheDisplayTheFileCallIsNamed) {
  VirtualPlatform vp;
  DoorTerminal terminal(vp.platform());
  RecordingControl control;
  terminal.terminalAbove.Register(kRecordingCalls, &control);
  try {
    terminal.terminalAbove.RequireRegistered();
    FAIL() << "no display registered";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("file display (display)"), std::string::npos) << e.what();
  }
}

TEST(TerminalAboveTest, AStopKeyIsTakenAndGivenBackThroughTheRegisteredLayer) {
  VirtualPlatform vp;
  DoorTerminal terminal(vp.platform());
  RecordingControl control;
  control.waitingKeys = "s";
  terminal.terminalAbove.Register(kRecordingCalls, &control);
  terminal.terminal.stopKeys = "sS";
  EXPECT_TRUE(StopKeyPressed(terminal));
  EXPECT_EQ(control.asked, (std::vector<std::string>{"poll", "get", "back s"}));
}

TEST(TerminalAboveTest, ADoorHasEveryLayerRegistered) {
  VirtualPlatform vp;
  Door door(vp.platform());
  EXPECT_NO_THROW(door.terminalAbove.RequireRegistered());
  EXPECT_NO_THROW(door.controlAbove.RequireRegistered());
}

TEST(TerminalAboveTest, AControlLayerWithoutTheDisplayFailsAtAHotKeysFile) {
  VirtualPlatform vp;
  DoorControl control(vp.platform());
  EXPECT_THROW(control.controlAbove.DisplayFile("LockOut", "", Paging::None), std::logic_error);
}

}  // namespace
