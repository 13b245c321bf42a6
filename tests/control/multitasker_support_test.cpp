// Multitasker support: no multitasker is ever found, and each idle pass is
// handed to the platform's wait.
#include "lifecycle/door.h"
#include "control/multitasker_support.h"

#include <gtest/gtest.h>

#include "support/started_door.h"
#include "util/util_test_doubles.h"

namespace {

class MultitaskerSupportTest : public testing::Test {
 protected:
  // The screen as the kit's initialisation left it: the tests look at what
  // the multitasker support does to it.
  MultitaskerSupportTest() { console.calls.clear(); }

  FixedClock clock;
  CountingMultitasker multitasker;
  RecordingConsole console;
  StartedDoor started{StartedDoorBuilder().BeforeStart().Clock(clock).Multitasker(multitasker).Console(console)};
  Door& door = started.door;
};

TEST_F(MultitaskerSupportTest, DetectionFindsNoMultitasker) {
  DetectMultitasker(door);
  EXPECT_EQ(multitasker.slicesGiven, 0);
  EXPECT_TRUE(console.calls.empty());
}

TEST_F(MultitaskerSupportTest, EveryIdlePassReachesThePlatformWait) {
  DetectMultitasker(door);
  for (int pass = 1; pass <= 3; ++pass) {
    GiveTimeSlice(door);
    EXPECT_EQ(multitasker.slicesGiven, pass);
  }
  // Waiting touches neither the screen nor the clock.
  EXPECT_TRUE(console.calls.empty());
  EXPECT_EQ(clock.reads, 0);
}

}  // namespace
