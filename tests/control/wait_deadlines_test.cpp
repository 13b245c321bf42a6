// How long the door's one wait may sleep: the first of its deadlines, for
// each kind, reached by moving the virtual clock on and polling as the door
// does; and that the wait is told it. wait_clock_test.cpp shows the waiting
// door waking for them.
#include "lifecycle/door.h"
#include "control/wait_deadlines.h"

#include <gtest/gtest.h>

#include <chrono>

#include "control/control_fixture.h"
#include "control/key_input.h"
#include "control/multitasker_support.h"
#include "control/status_line.h"
#include "control/time_watch.h"
#include "platform/time/linux_clock.h"

namespace control_test {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

bool NeverDisconnect(DoorControl&, std::uint16_t) { return false; }

struct DeadlineCase {
  const char* name;
  void (*arrange)(Door& door, VirtualServices& vs);  // after the first watch
  Deadline kind;
  std::int64_t ticks;          // from now, for a deadline counted in ticks; else -1
  std::int64_t milliseconds;   // from now, for one on the finer clock; else -1
};
void PrintTo(const DeadlineCase& c, std::ostream* os) { *os << c.name; }

class FirstDeadlineTest : public ControlTest, public ::testing::WithParamInterface<DeadlineCase> {
 protected:
  FirstDeadlineTest() {
    // The fixture's call: the clock counting, no idle hook, page 10.
    PollKeys(door);
  }
};

TEST_P(FirstDeadlineTest, ChoosesTheEarliest) {
  const DeadlineCase& c = GetParam();
  c.arrange(door, vs);
  const NextDeadline due = FirstDeadline(door);
  EXPECT_EQ(due.kind, c.kind);
  if (c.kind == Deadline::None) {
    EXPECT_EQ(due.in, Multitasker::kNoDeadline);
  } else if (c.ticks >= 0) {
    EXPECT_EQ(due.in, nanoseconds(tick_rate::NanosecondsAt(c.ticks)));
  } else {
    EXPECT_EQ(due.in, milliseconds(c.milliseconds));
  }
}

void Nothing(Door&, VirtualServices&) {}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FirstDeadlineTest,
    ::testing::Values(
        DeadlineCase{"CallersNextMinute", Nothing, Deadline::CallersMinute, 1092, -1},
        DeadlineCase{"MinuteAlreadyPartUsed",
                     [](Door& d, VirtualServices& vs) {
                       vs.clock.AdvanceTicks(1000);
                       PollKeys(d);
                     },
                     Deadline::CallersMinute, 92, -1},
        DeadlineCase{"NothingWhileTimeIsFrozen", [](Door& d, VirtualServices&) { FreezeCallersTime(d, true); },
                     Deadline::None, -1, -1},
        DeadlineCase{"IdleMinuteWhileTheCallersTimeStandsStill",
                     [](Door& d, VirtualServices& vs) {
                       d.keys.inactivityHook = NeverDisconnect;
                       FreezeCallersTime(d, true);
                       vs.clock.AdvanceTicks(1000);
                       PollKeys(d);
                     },
                     Deadline::Inactivity, 93, -1},
        DeadlineCase{"IdleMinuteOnlyWhileCounted",
                     [](Door& d, VirtualServices& vs) {
                       d.keys.inactivityHook = NeverDisconnect;
                       d.keys.inactivityCounting = false;
                       vs.clock.AdvanceTicks(1000);
                       PollKeys(d);
                     },
                     Deadline::CallersMinute, 92, -1},
        DeadlineCase{"NextIdleMinuteCountsFromTheLastOne",
                     [](Door& d, VirtualServices& vs) {
                       d.keys.inactivityHook = NeverDisconnect;
                       FreezeCallersTime(d, true);
                       vs.clock.AdvanceTicks(1093 + 10);  // the first idle minute is acted on 10 ticks late
                       PollKeys(d);
                     },
                     Deadline::Inactivity, 1093, -1},
        DeadlineCase{"ClockOnPageFour",
                     [](Door& d, VirtualServices& vs) {
                       ShowStatusPage(d, 4);
                       FreezeCallersTime(d, true);
                       vs.clock.AdvanceTicks(1100);
                       PollKeys(d);  // draws the clock
                       vs.clock.AdvanceTicks(1000);
                       PollKeys(d);
                     },
                     Deadline::StatusClock, 93, -1},
        DeadlineCase{"NoClockOnOtherPages",
                     [](Door& d, VirtualServices& vs) {
                       vs.clock.AdvanceTicks(1000);
                       PollKeys(d);
                     },
                     Deadline::CallersMinute, 92, -1},
        DeadlineCase{"EndOfADelay",
                     [](Door& d, VirtualServices& vs) { d.keys.delayEndTick = vs.clock.Ticks() + 5; },
                     Deadline::DelayEnd, 5, -1},
        DeadlineCase{"UnfinishedKeySequence",
                     [](Door& d, VirtualServices& vs) {
                       d.keys.callerSequenceDue = vs.clock.Elapsed() + milliseconds(100);
                     },
                     Deadline::CallerSequence, -1, 100},
        DeadlineCase{"KeySequenceOfALocalCallIgnored",
                     [](Door& d, VirtualServices& vs) {
                       d.call.localMode = true;
                       d.keys.callerSequenceDue = vs.clock.Elapsed() + milliseconds(100);
                     },
                     Deadline::CallersMinute, 1092, -1},
        DeadlineCase{"BytesStillToTranslate", [](Door&, VirtualServices& vs) { vs.link.QueueInput("ab"); },
                     Deadline::InputWaiting, -1, 0},
        DeadlineCase{"BytesWithNoRoomForThem",
                     [](Door& d, VirtualServices& vs) {
                       vs.link.QueueInput("ab");
                       d.keys.remoteKeys = Text(std::string(250, 'r'));
                     },
                     Deadline::CallersMinute, 1092, -1},
        DeadlineCase{"OutputHeldBackTriedAtTheNextTick",
                     [](Door&, VirtualServices& vs) { vs.link.SetOutputHeldBack(true); }, Deadline::OutputHeldBack, 1,
                     -1},
        DeadlineCase{"ModemCarrierLookedAtEachSecond",
                     [](Door&, VirtualServices& vs) { vs.link.SetModemLines(true); }, Deadline::CarrierLook, -1,
                     1000},
        DeadlineCase{"PassedDeadlineIsDueNow",
                     [](Door& d, VirtualServices& vs) { d.keys.delayEndTick = vs.clock.Ticks() - 3; },
                     Deadline::DelayEnd, 0, -1},
        DeadlineCase{"NothingBeforeTheStart", [](Door& d, VirtualServices&) { d.call.started = false; },
                     Deadline::None, -1, -1}),
    [](const ::testing::TestParamInfo<DeadlineCase>& rowInfo) { return rowInfo.param.name; });

// A deadline part-way into a tick is that much nearer.
TEST_F(ControlTest, TickDeadlinesCountFromWithinTheTick) {
  PollKeys(door);
  vs.clock.AdvanceMilliseconds(20);
  const NextDeadline due = FirstDeadline(door);
  EXPECT_EQ(due.kind, Deadline::CallersMinute);
  EXPECT_LT(due.in, nanoseconds(tick_rate::NanosecondsAt(1092)));
  EXPECT_GT(due.in, nanoseconds(tick_rate::NanosecondsAt(1091)));
}

// The idle wait is told the first deadline.
TEST_F(ControlTest, TheWaitSleepsUntilTheFirstDeadline) {
  PollKeys(door);
  door.keys.delayEndTick = vs.clock.Ticks() + 7;
  GiveTimeSlice(door);
  EXPECT_EQ(vs.multitasker.lastLongest(), nanoseconds(tick_rate::NanosecondsAt(7)));
}

// A wait that polls only the local keyboard runs no watch, so the call's
// deadlines, passed or not, are not its: it sleeps until a key instead of
// waking at once for ever.
TEST_F(ControlTest, LocalKeyWaitKeepsNoDeadlineOfTheCall) {
  PollKeys(door);
  vs.clock.AdvanceTicks(2000);  // the caller's minute is past and nobody counts it
  ASSERT_EQ(FirstDeadline(door).in, nanoseconds(0));
  WaitForLocalInput(door);
  EXPECT_EQ(vs.multitasker.lastLongest(), Multitasker::kNoDeadline);
}

// A drain reads no caller byte: one waiting does not cut its wait short of
// the tick at which it looks at the line again.
TEST_F(ControlTest, DrainWaitsForItsTickWhateverElseIsDue) {
  PollKeys(door);
  vs.link.QueueInput("ab");
  ASSERT_EQ(FirstDeadline(door).kind, Deadline::InputWaiting);
  vs.link.SetDrains(false);
  vs.link.SetPollHook([&] {
    if (vs.link.StatusPolls() >= 3) vs.link.SetCarrier(false);
  });
  WaitOutputDrained(door);
  EXPECT_EQ(vs.multitasker.lastLongest(), nanoseconds(tick_rate::NanosecondsAt(1)));
  EXPECT_EQ(FirstDeadline(door).kind, Deadline::InputWaiting) << "the bytes are still there for the next poll";
}

// A DoorDelay's end is a deadline only while the delay runs.
TEST_F(ControlTest, DelayEndIsADeadlineOnlyWhileTheDelayRuns) {
  PollKeys(door);
  DoorDelay(door, 550);
  EXPECT_EQ(vs.multitasker.lastLongest(), nanoseconds(tick_rate::NanosecondsAt(1)))
      << "the last slice of ten ticks";
  EXPECT_FALSE(door.keys.delayEndTick.has_value());
}

// A hot key's hook that waits for a key inside a delay's poll keeps its own
// deadlines: the delay's end, which nothing in the hook acts on, is not one.
Deadline seenInHook = Deadline::None;
void HookThatLooks(DoorControl& door) { seenInHook = FirstDeadline(door).kind; }

TEST_F(ControlTest, WaitInsideADelaysPollDoesNotWakeForTheDelaysEnd) {
  PollKeys(door);
  seenInHook = Deadline::DelayEnd;
  door.keys.keyHooks[36] = HookThatLooks;
  int polls = 0;
  vs.link.SetPollHook([&] {
    if (++polls == 3) vs.console.QueueKeys(Ext(36));
  });
  DoorDelay(door, 550);
  EXPECT_EQ(seenInHook, Deadline::CallersMinute);
}

}  // namespace
}  // namespace control_test
