// The door's line operations on the virtual line: what reaches the
// line, what is dropped, and in which order break and pauses happen.
#include <gtest/gtest.h>

#include <functional>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "call/call_start.h"
#include "control/time_watch.h"
#include "lifecycle/door.h"
#include "support/started_door.h"
#include "term/caller_line.h"
#include "util/unwind_to_exit.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records each delay beside the last line operation before it, so a test
// sees where the pauses fall between the operations.
class RecordingClock : public Clock {
 public:
  explicit RecordingClock(const VirtualLink& link) : link_(link) {}
  std::int32_t Ticks() override { return ticks; }
  LocalDateTime Now() override { return {}; }
  void Delay(unsigned ms) override {
    delays.push_back(std::to_string(ms) + " after " + (link_.Log().empty() ? "nothing" : link_.Log().back()));
    // A delay of any length moves the time by one tick: 250 ms and 55 ms count the same.
    ticks += 1;
  }
  std::int32_t ticks = 1;
  std::vector<std::string> delays;

 private:
  const VirtualLink& link_;
};

class CountingMultitasker : public Multitasker {
 public:
  explicit CountingMultitasker(RecordingClock& clock) : clock_(clock) {}
  bool WantsIdleTime() const override { return false; }
  void WaitUntilNextTick() override {
    ++slices;
    if (sliceEndsAtTick) clock_.ticks += 1;
    if (duringSlice) duringSlice();
  }
  int slices = 0;
  std::function<void()> duringSlice;
  bool sliceEndsAtTick = true;  // false: returns at once, as when a key is waiting

 private:
  RecordingClock& clock_;
};

class CallerLineTest : public ::testing::Test {
 protected:
  void UsePort(std::uint16_t port) {
    SetFossilPort(door, port);
    link.ClearLog();
  }
  void BreakOnPurge(bool on) { door.call.modemConfig.set(modem::breakOnPurge, on); }

  // The order of these members matters. The clock refers to the link, the multitasker to the
  // clock, and the started door to all three; they are destroyed in reverse, the door first.
  // `process`, `console` and `door` are references into `started`.
  VirtualLink link;
  RecordingClock clock{link};
  CountingMultitasker multitasker{clock};
  StartedDoor started{StartedDoorBuilder().BeforeStart().Clock(clock).Multitasker(multitasker).Link(link)};
  VirtualProcess& process = started.vp.process();
  VirtualConsole& console = started.vp.console();
  Door& door = started.door;
};

TEST_F(CallerLineTest, WithoutAPortNothingReachesTheLine) {
  ASSERT_EQ(door.terminal.fossilPort, kNoFossilPort) << "no port until the start sets one";
  BreakOnPurge(true);
  link.QueueInput("x");
  InitFossil(door);
  EXPECT_EQ(LineStatus(door), 0);
  EXPECT_FALSE(CarrierPresent(door));
  EXPECT_FALSE(ByteWaiting(door));
  EXPECT_EQ(ReceiveByte(door), 0);
  SendByte(door, 'a');
  SendText(door, "bc");
  WaitOutputDrained(door);
  PurgeOutput(door);
  SetDtr(door, false);
  DeinitFossil(door);

  EXPECT_THAT(link.Log(), IsEmpty());
  EXPECT_EQ(link.StatusPolls(), 0);
  EXPECT_EQ(link.ReceiveCalls(), 0);
  EXPECT_EQ(link.SendCalls(), 0);
  EXPECT_EQ(link.InputWaiting(), 1u);
  EXPECT_TRUE(link.Carrier());
  EXPECT_THAT(clock.delays, IsEmpty());
  EXPECT_EQ(multitasker.slices, 0);
}

TEST_F(CallerLineTest, SendsInOrderOnlyWithCarrierAndNotInLocalMode) {
  UsePort(1);
  SendByte(door, 'A');
  SendText(door, "BC");
  SendText(door, "");
  EXPECT_EQ(link.SendCalls(), 2) << "the empty text sends nothing";
  EXPECT_EQ(link.TakeSent(), "ABC");

  link.SetCarrier(false);
  SendByte(door, 'x');
  SendText(door, "yz");
  EXPECT_EQ(link.TakeSent(), "");

  link.SetCarrier(true);
  // The record, not yet read from the BBS, has a speed of 0: a local call.
  TakeLocalModeFromRecord(door);
  SendByte(door, 'x');
  SendText(door, "yz");
  EXPECT_EQ(link.TakeSent(), "") << "local mode drops bytes whatever the port";
  EXPECT_EQ(link.SendCalls(), 2);
}

// Port 0 is a real port here, distinct from kNoFossilPort. The status is compared whole, so an
// extra bit would fail too. Asking whether a byte waits does not take it: 'h' is still the first
// one received.
TEST_F(CallerLineTest, StatusCarrierAndReceivingGoToTheLine) {
  UsePort(0);
  link.QueueInput("hi");
  EXPECT_EQ(LineStatus(door), Link::kCarrierDetect | Link::kByteWaiting | Link::kTransmitEmpty);
  EXPECT_TRUE(CarrierPresent(door));
  EXPECT_TRUE(ByteWaiting(door));
  EXPECT_EQ(ReceiveByte(door), 'h');
  EXPECT_EQ(ReceiveByte(door), 'i');
  EXPECT_FALSE(ByteWaiting(door));
  link.SetCarrier(false);
  EXPECT_FALSE(CarrierPresent(door));
}

TEST_F(CallerLineTest, PurgeWithoutBreakOnlyPurgesAndDoesNotPause) {
  UsePort(0);
  BreakOnPurge(false);
  SendText(door, "unsent");
  PurgeOutput(door);
  EXPECT_THAT(link.Log(), ElementsAre("purge"));
  EXPECT_THAT(clock.delays, IsEmpty());
  EXPECT_EQ(link.TakeSent(), "");
}

TEST_F(CallerLineTest, PurgeWithBreakPausesAfterBreakOnAndAfterBreakOff) {
  UsePort(0);
  BreakOnPurge(true);
  PurgeOutput(door);
  EXPECT_THAT(link.Log(), ElementsAre("purge", "break 1", "break 0"));
  EXPECT_THAT(clock.delays, ElementsAre("250 after break 1", "250 after break 0"));
  EXPECT_EQ(multitasker.slices, 0) << "the pauses poll nothing";
}

TEST_F(CallerLineTest, WaitOutputDrainedReturnsOnceTheBufferIsEmpty) {
  UsePort(0);
  SendText(door, "bye");
  WaitOutputDrained(door);
  EXPECT_EQ(link.Unflushed(), "") << "waiting writes the output out";
  EXPECT_EQ(link.StatusPolls(), 1);
  EXPECT_EQ(multitasker.slices, 0);
}

// Polls 1 to 3 find output pending and are each followed by a time slice. The hook drops carrier
// during poll 4, whose own result already shows it, hence 4 polls and 3 slices.
TEST_F(CallerLineTest, WaitOutputDrainedReturnsWhenCarrierDropsWithOutputPending) {
  UsePort(0);
  link.SetDrains(false);
  link.SetPollHook([&] {
    if (link.StatusPolls() == 4) link.SetCarrier(false);
  });
  WaitOutputDrained(door);
  EXPECT_EQ(link.StatusPolls(), 4);
  EXPECT_EQ(multitasker.slices, 3) << "time given away between polls";
  EXPECT_THAT(clock.delays, IsEmpty()) << "each time slice already lasted a tick";
}

// A slice that returns before the tick changes would turn the wait into a busy loop, so the wait
// sleeps 55 ms, about one tick at 18.2 a second. Polls 1 and 2 each lead to a sleep; poll 3 sees
// carrier gone.
TEST_F(CallerLineTest, WaitOutputDrainedSleepsATickWhenTheTimeSliceEndsEarly) {
  UsePort(0);
  link.SetDrains(false);
  multitasker.sliceEndsAtTick = false;
  link.SetPollHook([&] {
    if (link.StatusPolls() == 3) link.SetCarrier(false);
  });
  WaitOutputDrained(door);
  EXPECT_THAT(clock.delays, ElementsAre("55 after nothing", "55 after nothing"));
}

// A line that takes 100 bytes each time the door writes what it can now.
class RoomyLink : public VirtualLink {
 public:
  // 300 queued bytes fall to 200, 100 and 0 in three calls. At 0 the link is also set to drain,
  // which lets the wait see an empty buffer.
  void SendQueued() override {
    const std::size_t queued = OutputQueued();
    SetOutputQueued(queued > 100 ? queued - 100 : 0);
    if (OutputQueued() == 0) SetDrains(true);
  }
};

// The time slice ends early because the line has room again (a pipe to the
// caller that was full): the wait writes on at once, without sleeping out a
// tick for every piece, which would hold back the end of a display file.
TEST(CallerLineRoomTest, WaitOutputDrainedWritesOnAtOnceWhenTheSliceEndsForRoom) {
  RoomyLink link;
  RecordingClock clock{link};
  CountingMultitasker multitasker{clock};
  // The slice ends early just as in the test that expects 55 ms sleeps. The difference here is
  // that the queue shrinks, which must count as progress.
  multitasker.sliceEndsAtTick = false;
  StartedDoor started{StartedDoorBuilder().BeforeStart().Clock(clock).Multitasker(multitasker).Link(link)};
  Door& door = started.door;
  SetFossilPort(door, 0);
  link.SetDrains(false);
  link.SetOutputQueued(300);
  WaitOutputDrained(door);
  EXPECT_EQ(link.OutputQueued(), 0u);
  EXPECT_EQ(multitasker.slices, 3);
  EXPECT_THAT(clock.delays, IsEmpty()) << "the line was moving: no tick slept out";
}

// The slice ends before the tick because the line's last bytes should have
// gone by then (the line asked the wait to look again): the kernel took
// some meanwhile, so the wait looks again at once rather than sleeping out
// the tick, and the drain ends when the last byte has gone.
TEST_F(CallerLineTest, WaitOutputDrainedLooksAgainAtOnceWhenTheKernelTookBytesDuringTheSlice) {
  UsePort(0);
  link.SetDrains(false);
  link.SetOutputQueued(200);
  multitasker.sliceEndsAtTick = false;
  multitasker.duringSlice = [&] {
    link.SetOutputQueued(link.OutputQueued() - 100);
    if (link.OutputQueued() == 0) link.SetDrains(true);
  };
  WaitOutputDrained(door);
  EXPECT_EQ(multitasker.slices, 2);
  EXPECT_THAT(clock.delays, IsEmpty()) << "a tick slept out after the line had moved";
}

TEST_F(CallerLineTest, WaitOutputDrainedWithoutCarrierReturnsAtOnce) {
  UsePort(0);
  link.SetDrains(false);
  link.SetCarrier(false);
  WaitOutputDrained(door);
  EXPECT_EQ(link.StatusPolls(), 1);
  EXPECT_EQ(multitasker.slices, 0);
}

// The request arrives during poll 2 and is obeyed without a further poll, and the caller keeps the
// carrier.
TEST_F(CallerLineTest, WaitOutputDrainedGivesUpWhenTheDoorIsAskedToStop) {
  UsePort(0);
  link.SetDrains(false);
  link.SetPollHook([&] {
    if (link.StatusPolls() == 2) process.SetTerminationRequested(true);
  });
  WaitOutputDrained(door);
  EXPECT_EQ(link.StatusPolls(), 2);
  EXPECT_TRUE(link.Carrier());
}

// A line that never drains: how long the wait goes on, and whether the
// caller is hung up at its end.
struct StalledDrainCase {
  const char* name;
  std::uint16_t minutesLeft;   // 0: time not counted
  std::uint16_t minuteTicks;   // already counted towards the next minute
  bool timeFrozen;             // an external program runs: no minute is used
  bool moving;                 // the line takes a byte a tick for 1000 ticks
  int ticksWaited;
  bool hungUp;
};
void PrintTo(const StalledDrainCase& c, std::ostream* os) { *os << c.name; }

class StalledDrainTest : public CallerLineTest, public ::testing::WithParamInterface<StalledDrainCase> {};

TEST_P(StalledDrainTest, GivesUpInBoundedTime) {
  const StalledDrainCase& c = GetParam();
  UsePort(0);
  door.call.exitInfo.set(exitinfo::timeLimit, c.minutesLeft);
  // The watch counts the ticks that pass towards the caller's next minute.
  CountTicks(door);
  clock.ticks += c.minuteTicks;
  CountTicks(door);
  FreezeCallersTime(door, c.timeFrozen);
  link.SetDrains(false);
  std::size_t queued = 1000;
  link.SetOutputQueued(queued);
  if (c.moving) {
    link.SetPollHook([&] {
      if (queued > 0) link.SetOutputQueued(--queued);
      if (queued == 0) link.SetDrains(true);
    });
  }
  const std::int32_t before = clock.ticks;
  WaitOutputDrained(door);
  EXPECT_EQ(clock.ticks - before, c.ticksWaited);
  EXPECT_EQ(!link.Log().empty() && link.Log().back() == "dtr 0", c.hungUp);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StalledDrainTest,
    ::testing::Values(StalledDrainCase{"NothingTakenFor30Seconds", 0, 0, false, false, 546, true},
                      StalledDrainCase{"SlowButMovingLineIsWaitedFor", 0, 0, false, true, 999, false},
                      StalledDrainCase{"CallersTimeRunsOutFirst", 1, 1000, false, false, 92, false},
                      StalledDrainCase{"FrozenTimeIsNoLimit", 1, 1000, true, false, 546, true}),
    [](const ::testing::TestParamInfo<StalledDrainCase>& rowInfo) { return rowInfo.param.name; });

// The log is not cleared here, so the exact list also shows that starting the door and choosing
// the port leave nothing in it.
TEST_F(CallerLineTest, InitDtrAndDeinitReachTheLineForThePort) {
  SetFossilPort(door, 2);
  InitFossil(door);
  SetDtr(door, true);
  SetDtr(door, false);
  DeinitFossil(door);
  EXPECT_THAT(link.Log(), ElementsAre("init 2", "dtr 1", "dtr 0", "deinit"));
  EXPECT_EQ(console.Bells(), 0);
  EXPECT_EQ(console.screen().RowText(0).find("Unable"), std::string::npos);
}

TEST_F(CallerLineTest, InitFailureTellsTheSysopRingsThreeTimesAndEndsWithZero) {
  UsePort(0);
  link.SetInitResult(false);
  // InitFossil ends the door on failure, which arrives here as a DoorEnded exception. Should it
  // return instead, FAIL leaves the test at once.
  try {
    InitFossil(door);
    FAIL() << "the door should have ended";
  } catch (const DoorEnded& ended) {
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_FALSE(ended.isRunTimeError);
  }
  EXPECT_EQ(console.screen().RowText(0).substr(0, 37), "Unable to initialize fossil driver!! ");
  EXPECT_EQ(console.Bells(), 3);
  EXPECT_EQ(console.WhereX(), 1) << "the bells follow the line end";
  EXPECT_EQ(console.WhereY(), 2);
  EXPECT_EQ(link.TakeSent(), "") << "nothing is written to the caller";
}

}  // namespace
