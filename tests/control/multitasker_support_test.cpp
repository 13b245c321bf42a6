// Multitasker support: no multitasker is ever found, and each idle pass is
// handed to the platform's wait.
#include "control/multitasker_support.h"

#include <gtest/gtest.h>

#include "door/door.h"
#include "util/util_test_doubles.h"

namespace {

class MultitaskerSupportTest : public testing::Test {
 protected:
  TestPlatform test;
  Door door{test.platform};
};

TEST_F(MultitaskerSupportTest, DetectionFindsNoMultitasker) {
  door.state.desqviewPresent = true;  // as a stale value would be
  DetectMultitasker(door);
  EXPECT_FALSE(door.state.desqviewPresent);
  EXPECT_EQ(test.multitasker.slicesGiven, 0);
  EXPECT_TRUE(test.console.calls.empty());
}

TEST_F(MultitaskerSupportTest, EveryIdlePassReachesThePlatformWait) {
  DetectMultitasker(door);
  for (int pass = 1; pass <= 3; ++pass) {
    GiveTimeSlice(door);
    EXPECT_EQ(test.multitasker.slicesGiven, pass);
  }
  // Waiting touches neither the screen nor the clock.
  EXPECT_TRUE(test.console.calls.empty());
  EXPECT_EQ(test.clock.reads, 0);
}

}  // namespace
