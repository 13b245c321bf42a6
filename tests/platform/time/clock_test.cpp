// The Linux clock against the host's monotonic clock, and the virtual clock's
// tick and calendar arithmetic.
#include <time.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <vector>

#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "platform/process/linux_process.h"
#include "platform/process/signal_watch.h"
#include "platform/time/linux_clock.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_process.h"

namespace {

using std::chrono::steady_clock;

TEST(TickRate, ConvertsBetweenNanosecondsAndTicks) {
  EXPECT_EQ(tick_rate::TicksIn(0), 0);
  EXPECT_EQ(tick_rate::TicksIn(1'000'000'000), 18);             // 18.2 a second
  EXPECT_EQ(tick_rate::TicksIn(60'000'000'000), 1092);          // a minute: the door's 1092
  EXPECT_EQ(tick_rate::TicksIn(3600LL * 1'000'000'000), 65543);  // an hour, past 64-bit products
  EXPECT_EQ(tick_rate::TicksIn(86400LL * 1'000'000'000), 1573042);  // a day (the BIOS rounded to 1573040)
  EXPECT_EQ(tick_rate::NanosecondsAt(1), 54925402);  // rounded up: the tick has begun
  for (std::int64_t tick : {1LL, 18LL, 1092LL, 1573040LL}) {
    EXPECT_EQ(tick_rate::TicksIn(tick_rate::NanosecondsAt(tick)), tick);
    EXPECT_EQ(tick_rate::TicksIn(tick_rate::NanosecondsAt(tick) - 1), tick - 1);
  }
}

TEST(LinuxClock, TicksStartAboveZeroAndFollowTheMonotonicClock) {
  VirtualProcess process;
  const auto before = steady_clock::now();
  LinuxClock clock(process);
  const std::int32_t first = clock.Ticks();
  EXPECT_GT(first, 0);
  clock.Delay(120);
  const std::int32_t second = clock.Ticks();
  const double elapsed = std::chrono::duration<double>(steady_clock::now() - before).count();
  // Both readings come from the same clock, so only rounding separates them.
  EXPECT_GE(second - first, static_cast<int>(0.120 * Clock::kTicksPerSecond) - 1);
  EXPECT_LE(second - first, static_cast<int>(elapsed * Clock::kTicksPerSecond) + 1);
  const auto untilNext = clock.UntilNextTick();
  EXPECT_GT(untilNext.count(), 0);
  EXPECT_LE(untilNext.count(), tick_rate::NanosecondsAt(1));
}

// Read without pause across several ticks, each reading is the tick of the
// exact clock at some moment of the call, so no tick is seen late or early
// however the reading was made.
TEST(LinuxClock, EveryReadingIsTheExactClocksTickAtThatMoment) {
  VirtualProcess process;
  LinuxClock clock(process);
  const std::int32_t first = clock.Ticks();
  std::int32_t previous = first;
  while (previous - first < 3) {
    const std::int64_t before = tick_rate::TicksIn(clock.Elapsed().count()) + 1;
    const std::int32_t ticks = clock.Ticks();
    const std::int64_t after = tick_rate::TicksIn(clock.Elapsed().count()) + 1;
    ASSERT_GE(ticks, before);
    ASSERT_LE(ticks, after);
    ASSERT_GE(ticks, previous);
    previous = ticks;
  }
}

TEST(LinuxClock, NowIsTheLocalTime) {
  VirtualProcess process;
  LinuxClock clock(process);
  const std::time_t before = std::time(nullptr);
  const LocalDateTime now = clock.Now();
  std::tm local{};
  ::localtime_r(&before, &local);
  EXPECT_EQ(now.year, local.tm_year + 1900);
  EXPECT_EQ(now.month, local.tm_mon + 1);
  EXPECT_EQ(now.dayOfWeek, local.tm_wday);
  const int seconds = now.hour * 3600 + now.minute * 60 + now.second;
  const int expected = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  EXPECT_TRUE(seconds - expected >= 0 && seconds - expected <= 2) << seconds << " vs " << expected;
  EXPECT_TRUE(now.hundredths >= 0 && now.hundredths <= 99);
}

// Sends `signal` to this process after `milliseconds`.
void SignalAfter(int signal, int milliseconds) {
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = signal;
  timer_t timer;
  ::timer_create(CLOCK_MONOTONIC, &event, &timer);
  itimerspec when{};
  when.it_value.tv_nsec = milliseconds * 1000000L;
  ::timer_settime(timer, 0, &when, nullptr);
}

TEST(LinuxClock, DelayRunsOnThroughSignalsButEndsOnATerminationRequest) {
  EXPECT_EQ(RunInChild([] {
              LinuxProcess process("tvvantor");
              LinuxClock clock(process);
              SignalAfter(SIGHUP, 20);
              auto start = steady_clock::now();
              clock.Delay(150);
              if (steady_clock::now() - start < std::chrono::milliseconds(150)) return 1;
              if (!process.HangUpSignalled()) return 2;
              SignalAfter(SIGTERM, 20);
              start = steady_clock::now();
              clock.Delay(20000);
              if (steady_clock::now() - start > std::chrono::seconds(10)) return 3;
              return process.TerminationRequested() ? 0 : 4;
            }),
            0);
}

// What the door queued is put out before a delay sleeps, not after it.
TEST(LinuxClock, DelayPutsOutWhatWasQueuedBeforeItSleeps) {
  VirtualProcess process;
  LinuxClock clock(process);
  std::vector<steady_clock::time_point> putOut;
  clock.BeforeEachDelay([&] { putOut.push_back(steady_clock::now()); });
  clock.Delay(60);
  const auto end = steady_clock::now();
  ASSERT_EQ(putOut.size(), 1u);
  EXPECT_GE(end - putOut[0], std::chrono::milliseconds(60)) << "put out first, then the whole pause";
}

TEST(VirtualClock, DelaysAdvanceTicksAndTimeTogether) {
  VirtualClock clock;
  LocalDateTime start = clock.Now();
  EXPECT_EQ(clock.Ticks(), 1);
  clock.Delay(1000);
  EXPECT_EQ(clock.Ticks(), 19);  // 18.2 ticks a second, fractions carried
  clock.Delay(0);
  EXPECT_EQ(clock.Ticks(), 19);
  for (int i = 0; i < 100; ++i) clock.Delay(10);  // ten 1-second worths of short delays
  EXPECT_EQ(clock.Ticks(), 1 + 36);
  EXPECT_EQ(clock.delayCalls(), 102u);
  EXPECT_EQ(clock.delayedMilliseconds(), 2000u);
  const LocalDateTime now = clock.Now();
  EXPECT_EQ(now.hour, start.hour);
  EXPECT_EQ(now.second, start.second + 1);  // 36 ticks are 1.98 s
  EXPECT_EQ(now.hundredths, 97);
}

TEST(VirtualClock, TimeRollsOverDaysMonthsAndYears) {
  VirtualClock clock;
  LocalDateTime when{.year = 2023, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59, .hundredths = 95};
  clock.SetNow(when);
  EXPECT_EQ(clock.Now().dayOfWeek, 0);  // a Sunday
  clock.AdvanceTicks(1);                // 5.5 hundredths
  LocalDateTime next = clock.Now();
  EXPECT_EQ(next.year, 2024);
  EXPECT_EQ(next.month, 1);
  EXPECT_EQ(next.day, 1);
  EXPECT_EQ(next.dayOfWeek, 1);
  EXPECT_EQ(next.hour, 0);
  EXPECT_EQ(next.minute, 0);
  EXPECT_EQ(next.second, 0);
  EXPECT_EQ(next.hundredths, 0);  // 59.95 + 0.0549 s, cut to hundredths

  when = LocalDateTime{.year = 2024, .month = 2, .day = 28, .hour = 23, .minute = 59, .second = 0, .hundredths = 0};
  clock.SetNow(when);
  clock.AdvanceMilliseconds(2 * 60 * 1000);
  EXPECT_EQ(clock.Now().day, 29);  // a leap year
  EXPECT_EQ(clock.Now().month, 2);
}

TEST(VirtualClock, SetTicksLeavesTheDateAlone) {
  VirtualClock clock;
  const LocalDateTime before = clock.Now();
  clock.SetTicks(1573039);  // just before midnight on a BIOS count
  clock.AdvanceTicks(2);
  EXPECT_EQ(clock.Ticks(), 1573041);
  EXPECT_EQ(clock.Now().second, before.second);
  EXPECT_EQ(clock.Now().hundredths, before.hundredths + 10);  // two ticks are 0.1099 s
  clock.SetTicks(0x7fffffff);
  clock.AdvanceTicks(1);  // a 32-bit count wraps instead of overflowing
  EXPECT_EQ(clock.Ticks(), static_cast<std::int32_t>(0x80000000u));
}

}  // namespace
