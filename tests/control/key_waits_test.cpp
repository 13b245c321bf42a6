// The waits of key input on the virtual clock: the inactivity warnings and
// disconnection, and DoorDelay's length in ticks, across midnight included,
// and the delay that a key ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lifecycle/door.h"
#include "control/control_fixture.h"
#include "control/key_input.h"

namespace control_test {
namespace {

constexpr const char* kWarning = "You are about to be disconnected for inactivity!\a\r\n";
constexpr const char* kDisconnect = "* User Inactivity Timeout, Disconnecting *\a\r\n";

class InactivityTest : public ControlTest {
 protected:
  InactivityTest() : ControlTest(RemoteCall().InactivityHook(DefaultInactivityHook)) {
    PollKeys(door);  // the first watch only notes the tick count
  }

  // Polls once a tick for `ticks` ticks and notes, for each warning sent,
  // the idle count it was sent at.
  void IdleFor(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      vs.clock.AdvanceTicks(1);
      PollKeys(door);
      const std::string sent = Sent();
      if (sent.find(kWarning) != std::string::npos) warnedAt.push_back(door.keys.idleTicks);
    }
  }

  std::vector<int> warnedAt;
};

// Minutes are 1092 ticks; the hook is called when more than a minute has
// passed since its last call, so the third call comes at 3 x 1093 ticks.
TEST_F(InactivityTest, WarnsOnceAtThreeMinutesAndDisconnectsAtFour) {
  IdleFor(3 * 1093 + 1000);
  EXPECT_EQ(warnedAt, std::vector<int>{3 * 1093});
  EXPECT_FALSE(Logged("inactivity"));

  std::string sentAtEnd;
  const int code = EndsWith([&] {
    for (int i = 0; i < 200; ++i) {
      vs.clock.AdvanceTicks(1);
      PollKeys(door);
    }
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(door.keys.idleTicks, 4 * 1093);
  EXPECT_NE(Sent().find(kDisconnect), std::string::npos);
  EXPECT_TRUE(Logged("Keyboard inactivity timeout. User disconnected."));
  EXPECT_EQ(vs.link.Log().back(), "dtr 0");
}

// A key at three and a half minutes starts the count again from zero.
TEST_F(InactivityTest, KeyStartsTheCountAgain) {
  IdleFor(3822);
  ASSERT_EQ(warnedAt.size(), 1u);
  vs.link.QueueInput("k");
  PollKeys(door);
  EXPECT_EQ(door.keys.idleTicks, 0);
  EXPECT_EQ(door.keys.idleMark, 0);
  GetKey(door);

  warnedAt.clear();
  IdleFor(4 * 1093 - 1);  // one tick short of the disconnection
  EXPECT_EQ(warnedAt, std::vector<int>{3 * 1093});
  EXPECT_FALSE(Logged("inactivity"));
}

// A key left in a buffer counts as activity: the count does not run while
// the door has a key it has not taken.
TEST_F(InactivityTest, UnreadKeyHoldsTheCount) {
  door.keys.localKeys = "x";
  IdleFor(5 * 1093);
  EXPECT_TRUE(warnedAt.empty());
  EXPECT_EQ(door.keys.idleTicks, 0);
}

std::vector<int> minutesSeen;
bool NeverDisconnect(DoorControl&, std::uint16_t minutes) {
  minutesSeen.push_back(minutes);
  return false;
}

TEST_F(InactivityTest, HookIsCalledOncePerIdleMinute) {
  minutesSeen.clear();
  door.keys.inactivityHook = NeverDisconnect;
  IdleFor(6 * 1093);
  EXPECT_EQ(minutesSeen, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(InactivityTest, NoCountWhileInactivityIsNotCounted) {
  minutesSeen.clear();
  door.keys.inactivityHook = NeverDisconnect;
  door.keys.inactivityCounting = false;
  IdleFor(3 * 1093);
  EXPECT_TRUE(minutesSeen.empty());
  EXPECT_EQ(door.keys.idleTicks, 0);
}

// The default hook by itself: which minutes write what, and its answer.
struct HookCase {
  std::uint16_t minutes;
  const char* sent;
  bool disconnect;
};
void PrintTo(const HookCase& c, std::ostream* os) { *os << c.minutes << " idle minutes"; }

class DefaultInactivityHookTest : public ControlTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(DefaultInactivityHookTest, WritesAndAnswers) {
  EXPECT_EQ(DefaultInactivityHook(door, GetParam().minutes), GetParam().disconnect);
  EXPECT_EQ(Sent(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Minutes, DefaultInactivityHookTest,
                         ::testing::Values(HookCase{1, "", false}, HookCase{2, "", false},
                                           HookCase{3, kWarning, false}, HookCase{4, kDisconnect, true},
                                           HookCase{5, "", false}));

// DoorDelay's ticks: 55 ms each, to the nearest tick. The multitasker moves
// the clock one tick per time slice, so slices counted are ticks waited.
struct DelayCase {
  std::uint16_t milliseconds;
  unsigned ticks;
};
void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.milliseconds << " ms"; }

class DoorDelayTest : public ControlTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DoorDelayTest, WaitsTheTicksOfItsLength) {
  const std::int32_t before = vs.clock.Ticks();
  DoorDelay(door, GetParam().milliseconds);
  EXPECT_EQ(static_cast<unsigned>(vs.clock.Ticks() - before), GetParam().ticks);
  EXPECT_EQ(vs.multitasker.calls(), GetParam().ticks);
  EXPECT_EQ(vs.clock.delayCalls(), 0u) << "the console's own delay polls nothing";
}

// 65535 ms would wrap to no delay at all in 16-bit arithmetic.
INSTANTIATE_TEST_SUITE_P(Lengths, DoorDelayTest,
                         ::testing::Values(DelayCase{0, 0}, DelayCase{27, 0}, DelayCase{28, 1},
                                           DelayCase{82, 1}, DelayCase{83, 2}, DelayCase{100, 2},
                                           DelayCase{1000, 18}, DelayCase{65535, 1192}));

TEST_F(ControlTest, DoorDelayOfNothingPollsNothing) {
  DoorDelay(door, 0);
  EXPECT_EQ(vs.link.StatusPolls(), 0);
}

// The end of the delay falls past midnight, where the count starts from 0.
TEST_F(ControlTest, DoorDelayEndsAcrossMidnight) {
  vs.clock.SetTicks(BiosClock::kTicksPerDay - 5);
  DoorDelay(door, 1000);
  EXPECT_EQ(vs.clock.Ticks(), 13);
  EXPECT_EQ(vs.multitasker.calls(), 18u);
}

// Keys typed and the watch keep running while the door pauses.
TEST_F(ControlTest, DoorDelayKeepsPolling) {
  vs.console.QueueKeys("a");
  vs.link.QueueInput("\x1b[C");
  DoorDelay(door, 200);
  EXPECT_EQ(door.keys.localKeys.str(), "a");
  EXPECT_EQ(door.keys.remoteKeys.str(), Ext(77));

  vs.link.SetPollHook([&] { vs.link.SetCarrier(false); });
  EXPECT_EQ(EndsWith([&] { DoorDelay(door, 1000); }), 0);
  EXPECT_TRUE(Logged("Carrier lost."));
}

// The delay of an animation that waits for a key: a key typed during it
// ends it at the poll that finds it, and stays waiting for the screen.
TEST_F(ControlTest, DelayUntilKeyEndsWhenAKeyComesAndLeavesItWaiting) {
  int polls = 0;
  vs.link.SetPollHook([&] {
    if (++polls == 3) vs.link.QueueInput("x");
  });
  EXPECT_TRUE(DelayUntilKey(door, 1000));
  EXPECT_LE(vs.multitasker.calls(), 3u) << "the delay went on after the key came";
  EXPECT_EQ(door.keys.remoteKeys.str(), "x");

  EXPECT_TRUE(DelayUntilKey(door, 1000)) << "a key already waiting ends it at once";
  EXPECT_LE(vs.multitasker.calls(), 3u);
}

TEST_F(ControlTest, DelayUntilKeyWithoutAKeyIsTheWholeDelay) {
  const std::int32_t before = vs.clock.Ticks();
  EXPECT_FALSE(DelayUntilKey(door, 100));
  EXPECT_EQ(vs.clock.Ticks() - before, 2);
  EXPECT_EQ(vs.multitasker.calls(), 2u);
}

}  // namespace
}  // namespace control_test
