// The idle wait: woken by a readable descriptor or a signal, else by the next
// tick; and the virtual multitasker that tests wait on.
#include "platform/time/linux_multitasker.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "platform/process/linux_process.h"
#include "platform/time/linux_clock.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_multitasker.h"
#include "platform/virtual/virtual_process.h"

namespace {

using namespace std::chrono_literals;
using Wake = LinuxMultitasker::Wake;

class LinuxMultitaskerTest : public ::testing::Test {
 protected:
  LinuxMultitaskerTest() : clock(process), multitasker(clock) {
    if (::pipe(line) != 0) throw std::runtime_error("pipe");
  }
  ~LinuxMultitaskerTest() override {
    ::close(line[0]);
    ::close(line[1]);
  }

  VirtualProcess process;
  LinuxClock clock;
  LinuxMultitasker multitasker;
  int line[2];
};

TEST_F(LinuxMultitaskerTest, IsNoMultitaskerToTellAboutIdleTime) { EXPECT_FALSE(multitasker.WantsIdleTime()); }

TEST_F(LinuxMultitaskerTest, ReturnsAtOnceWhenAWatchedDescriptorIsReadable) {
  multitasker.Watch(line[0]);
  EXPECT_EQ(multitasker.WaitOnce(1ms), Wake::TimedOut);
  ASSERT_EQ(::write(line[1], "k", 1), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(multitasker.WaitOnce(30s), Wake::Readable);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST_F(LinuxMultitaskerTest, ForgetsADescriptorOnceUnwatchedAsOftenAsWatched) {
  ASSERT_EQ(::write(line[1], "k", 1), 1);
  multitasker.Watch(line[0]);
  multitasker.Watch(line[0]);
  multitasker.Unwatch(line[0]);
  EXPECT_EQ(multitasker.WaitOnce(1ms), Wake::Readable);
  multitasker.Unwatch(line[0]);
  EXPECT_EQ(multitasker.WaitOnce(1ms), Wake::TimedOut);
}

TEST_F(LinuxMultitaskerTest, DropsADescriptorThatWasClosedUnderIt) {
  int spare[2];
  ASSERT_EQ(::pipe(spare), 0);
  ::close(spare[1]);
  multitasker.Watch(spare[0]);
  ::close(spare[0]);  // closed without Unwatch: it must not count as input
  EXPECT_EQ(multitasker.WaitOnce(1ms), Wake::TimedOut);
  EXPECT_EQ(multitasker.WaitOnce(1ms), Wake::TimedOut);
}

TEST_F(LinuxMultitaskerTest, WaitUntilNextTickSleepsNoLongerThanTheNextTick) {
  // Nothing to read: the wait ends when the tick count moves on.
  const std::int32_t before = clock.Ticks();
  multitasker.WaitUntilNextTick();
  multitasker.WaitUntilNextTick();
  EXPECT_GE(clock.Ticks(), before + 1);
}

// A descriptor is worth a look when first watched and after a wait that
// found it readable; in between the wait has not seen it move.
TEST_F(LinuxMultitaskerTest, TellsWhichDescriptorsTheWaitSawReady) {
  multitasker.Watch(line[0]);
  EXPECT_TRUE(multitasker.TakeWoken(line[0])) << "never waited on yet";
  EXPECT_FALSE(multitasker.TakeWoken(line[0]));
  EXPECT_EQ(multitasker.WaitOnce(1ms), Wake::TimedOut);
  EXPECT_FALSE(multitasker.TakeWoken(line[0]));
  ASSERT_EQ(::write(line[1], "k", 1), 1);
  EXPECT_EQ(multitasker.WaitOnce(1s), Wake::Readable);
  EXPECT_TRUE(multitasker.TakeWoken(line[0]));
  EXPECT_FALSE(multitasker.TakeWoken(line[0])) << "told once";
}

// Both answers in one question, each told once, as the two questions tell them.
TEST_F(LinuxMultitaskerTest, TakesBothAnswersAtOnce) {
  multitasker.Watch(line[0]);
  WaitSet::Answers answers = multitasker.TakeAnswers(line[0]);
  EXPECT_TRUE(answers.woken) << "never waited on yet";
  EXPECT_FALSE(answers.foundQuiet);
  EXPECT_EQ(multitasker.WaitOnce(1ms), Wake::TimedOut);
  answers = multitasker.TakeAnswers(line[0]);
  EXPECT_FALSE(answers.woken);
  EXPECT_TRUE(answers.foundQuiet);
  EXPECT_FALSE(multitasker.TakeFoundQuiet(line[0])) << "taken by the answers";
  ASSERT_EQ(::write(line[1], "k", 1), 1);
  EXPECT_EQ(multitasker.WaitOnce(1s), Wake::Readable);
  answers = multitasker.TakeAnswers(line[0]);
  EXPECT_TRUE(answers.woken);
  EXPECT_FALSE(answers.foundQuiet);
  EXPECT_FALSE(multitasker.TakeWoken(line[0])) << "taken by the answers";
  answers = multitasker.TakeAnswers(line[1]);
  EXPECT_FALSE(answers.woken || answers.foundQuiet) << "never watched";
}

// A line the last wait watched and found with nothing to read needs no read
// of its own until the door sleeps again; only the last wait's finding counts.
TEST_F(LinuxMultitaskerTest, TellsWhichDescriptorsTheLastWaitFoundQuiet) {
  int other[2];
  ASSERT_EQ(::pipe(other), 0);
  multitasker.Watch(line[0]);
  EXPECT_FALSE(multitasker.TakeFoundQuiet(line[0])) << "no wait has watched it yet";

  EXPECT_EQ(multitasker.WaitOnce(1ms), Wake::TimedOut);
  EXPECT_FALSE(multitasker.TakeFoundQuiet(other[0])) << "not watched, so not looked at";
  EXPECT_TRUE(multitasker.TakeFoundQuiet(line[0]));
  EXPECT_FALSE(multitasker.TakeFoundQuiet(line[0])) << "told once";

  ASSERT_EQ(::write(line[1], "k", 1), 1);
  EXPECT_EQ(multitasker.WaitOnce(1s), Wake::Readable);
  EXPECT_FALSE(multitasker.TakeFoundQuiet(line[0])) << "a byte came: it must be read";
  EXPECT_TRUE(multitasker.TakeWoken(line[0]));

  // Found quiet by one wait, not asked, then readable at the next: the
  // earlier finding is stale.
  char byte;
  ASSERT_EQ(::read(line[0], &byte, 1), 1);
  EXPECT_EQ(multitasker.WaitOnce(1ms), Wake::TimedOut);
  ASSERT_EQ(::write(line[1], "k", 1), 1);
  EXPECT_EQ(multitasker.WaitOnce(1s), Wake::Readable);
  EXPECT_FALSE(multitasker.TakeFoundQuiet(line[0]));

  // Room for output is no byte to read.
  ASSERT_EQ(::read(line[0], &byte, 1), 1);
  multitasker.Watch(other[1]);
  multitasker.WatchWritable(other[1], true);
  EXPECT_EQ(multitasker.WaitOnce(1s), Wake::Readable);
  EXPECT_TRUE(multitasker.TakeFoundQuiet(line[0]));
  ::close(other[0]);
  ::close(other[1]);
}

// Room for output wakes the wait only while asked for.
TEST_F(LinuxMultitaskerTest, WakesForRoomToWriteOnlyWhileAskedTo) {
  EXPECT_EQ(multitasker.WaitOnce(1ms), Wake::TimedOut) << "an empty pipe's write end is not watched";
  multitasker.WatchWritable(line[1], true);
  EXPECT_EQ(multitasker.WaitOnce(30s), Wake::Readable);
  multitasker.WatchWritable(line[1], false);
  EXPECT_EQ(multitasker.WaitOnce(1ms), Wake::TimedOut);
}

// The door's wait sleeps as long as it is told, or without limit.
TEST_F(LinuxMultitaskerTest, IdleForSleepsUntilTheDeadlineGiven) {
  const auto start = std::chrono::steady_clock::now();
  multitasker.IdleFor(120ms);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 120ms);
  multitasker.Watch(line[0]);
  ASSERT_EQ(::write(line[1], "k", 1), 1);
  const auto unlimited = std::chrono::steady_clock::now();
  multitasker.IdleFor(Multitasker::kNoDeadline);  // no limit: the readable line ends it
  EXPECT_LT(std::chrono::steady_clock::now() - unlimited, 10s);
}

// A line whose last bytes are in the kernel asks the next wait to look
// again soon; only that one wait is cut short.
TEST_F(LinuxMultitaskerTest, ALookAgainCutsTheNextWaitShortOnce) {
  multitasker.LookAgainWithin(2ms);
  multitasker.LookAgainWithin(40ms);  // the sooner of two asks stands
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(multitasker.WaitOnce(30s), Wake::TimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  const auto next = std::chrono::steady_clock::now();
  multitasker.IdleFor(60ms);
  EXPECT_GE(std::chrono::steady_clock::now() - next, 60ms) << "the ask lasted past the wait it was for";
}

TEST(LinuxMultitaskerSignals, ASignalWakesTheWaitAtOnce) {
  EXPECT_EQ(RunInChild([] {
              LinuxProcess process("tvvantor");
              LinuxClock clock(process);
              LinuxMultitasker multitasker(clock);
              // Another process hangs the line up while the door sleeps.
              const pid_t parent = ::getpid();
              if (::fork() == 0) {
                ::kill(parent, SIGHUP);
                ::_exit(0);
              }
              const auto start = std::chrono::steady_clock::now();
              if (multitasker.WaitOnce(60s) != Wake::Signal) return 1;
              if (std::chrono::steady_clock::now() - start > 30s) return 2;
              if (!process.HangUpSignalled()) return 3;
              // The wake-up was taken: the next wait sleeps again.
              if (multitasker.WaitOnce(1ms) != Wake::TimedOut) return 4;
              ::raise(SIGTERM);
              return multitasker.WaitOnce(60s) == Wake::Signal && process.TerminationRequested() ? 0 : 5;
            }),
            0);
}

TEST(VirtualMultitasker, CountsCallsAndMovesTheClockWhenGivenOne) {
  VirtualClock clock;
  VirtualMultitasker multitasker;
  multitasker.WaitUntilNextTick();
  EXPECT_EQ(clock.Ticks(), 1);
  multitasker.SetAdvancedClock(&clock);
  for (int i = 0; i < 18; ++i) multitasker.WaitUntilNextTick();
  EXPECT_EQ(clock.Ticks(), 19);
  EXPECT_EQ(multitasker.calls(), 19u);
  EXPECT_FALSE(multitasker.WantsIdleTime());

  multitasker.Watch(4);
  multitasker.Watch(4);
  multitasker.Unwatch(4);
  EXPECT_TRUE(multitasker.Watching(4));
  multitasker.Unwatch(4);
  EXPECT_FALSE(multitasker.Watching(4));
}

}  // namespace
