// The application's settings of the control layer, seen as the sysop's keys
// act on them: its own routine for a local key, the hot keys off and on
// again, and the status line frozen.
#include "control/application_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "control/control_fixture.h"
#include "control/key_input.h"
#include "lifecycle/door.h"
#include "term/key_codes.h"

namespace control_test {
namespace {

int runs = 0;
void CountingHook(DoorControl&) { ++runs; }

class ApplicationSettingsTest : public ControlTest {
 protected:
  ApplicationSettingsTest() { runs = 0; }
  static constexpr std::uint8_t kAltJ = 36;
  static constexpr std::uint8_t kF2 = keycode::kF1 + 1;

  // One local key through a whole poll; the keys it left for the application.
  std::string PressLocally(std::uint8_t code) {
    vs.console.QueueKeys(Ext(code));
    PollKeys(door);
    const std::string keys = door.keys.localKeys.str();
    door.keys.localKeys = Text();
    return keys;
  }
};

// With the hot keys off the key is the application's, its routine set all
// the same; back on, the routine runs again.
TEST_F(ApplicationSettingsTest, KeyHookRunsWhileHotKeysAreOn) {
  SetKeyHook(door, kAltJ, CountingHook);
  EXPECT_EQ(PressLocally(kAltJ), "");
  EXPECT_EQ(runs, 1);

  DisableHotKeys(door);
  EXPECT_EQ(PressLocally(kAltJ), Ext(kAltJ));
  EXPECT_EQ(runs, 1);

  EnableHotKeys(door);
  EXPECT_EQ(PressLocally(kAltJ), "");
  EXPECT_EQ(runs, 2);
}

// kNoHook takes a default routine away: the sysop's Alt-J reaches the
// application as a plain key.
TEST_F(ApplicationSettingsTest, NoHookLeavesTheKeyToTheApplication) {
  SetKeyHook(door, kAltJ, CountingHook);
  SetKeyHook(door, kAltJ, kNoHook);
  EXPECT_EQ(PressLocally(kAltJ), Ext(kAltJ));
  EXPECT_EQ(runs, 0);
}

// The table holds the codes a PC keyboard gives (below 151); a code beyond
// it has no routine to set, and its key stays a plain one.
TEST_F(ApplicationSettingsTest, CodeBeyondTheTableIsLeftAlone) {
  const auto before = door.keys.keyHooks;
  SetKeyHook(door, KeyInputState::kKeyHookCount, CountingHook);
  SetKeyHook(door, 255, CountingHook);
  EXPECT_EQ(door.keys.keyHooks, before);
  EXPECT_EQ(PressLocally(200), Ext(200));
  EXPECT_EQ(runs, 0);
}

// Frozen, the status line keeps its page: F2 asks for none, where before
// it asked for page 2, forced.
TEST_F(ApplicationSettingsTest, FrozenStatusLineTakesNoPageKey) {
  PressLocally(kF2);
  EXPECT_EQ(PagesAsked(), std::vector<int>{12});
  PagesAsked().clear();
  FreezeStatusLine(door);
  PressLocally(kF2);
  EXPECT_TRUE(PagesAsked().empty());
}

}  // namespace
}  // namespace control_test
