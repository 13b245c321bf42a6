// LinuxClock: ticks, local time and interruptible delays on the host.
#include "platform/time/linux_clock.h"

#include <cerrno>
#include <ctime>

#include "platform/process/process.h"
#include "platform/time/coarse_clock.h"

namespace tick_rate {

// The products exceed 64 bits after a few hours, so they are taken in 128.
std::int64_t TicksIn(std::int64_t nanoseconds) {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(nanoseconds) * kTicksPerPeriod;
  return static_cast<std::int64_t>(scaled / kNanosecondsPerPeriod);
}

std::int64_t NanosecondsAt(std::int64_t ticks) {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(ticks) * kNanosecondsPerPeriod;
  return static_cast<std::int64_t>((scaled + kTicksPerPeriod - 1) / kTicksPerPeriod);
}

}  // namespace tick_rate

namespace {

std::int64_t MonotonicNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

LinuxClock::LinuxClock(Process& process)
    : process_(process), startNanoseconds_(MonotonicNanoseconds()), coarseLag_(coarse_clock::Lag().count()) {}

std::int64_t LinuxClock::ElapsedNanoseconds() const { return MonotonicNanoseconds() - startNanoseconds_; }

std::int64_t LinuxClock::CoarseElapsedNanoseconds() const {
  return std::chrono::nanoseconds(coarse_clock::Now().time_since_epoch()).count() - startNanoseconds_;
}

// While even the exact time at its latest (the coarse reading plus its lag)
// is before the next tick begins, the tick is the one last read exactly.
std::int32_t LinuxClock::Ticks() {
  if (tick_ != 0 && CoarseElapsedNanoseconds() + coarseLag_ < nextTickAt_) return tick_;
  const std::int64_t whole = tick_rate::TicksIn(ElapsedNanoseconds());
  nextTickAt_ = tick_rate::NanosecondsAt(whole + 1);
  // Wraps only after years of running, as a 32-bit count must.
  tick_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(whole + 1));
  return tick_;
}

std::chrono::nanoseconds LinuxClock::Elapsed() { return std::chrono::nanoseconds(ElapsedNanoseconds()); }

// Ticks() is one above the whole ticks elapsed, so it reaches `tick` when
// tick - 1 of them have passed.
std::chrono::nanoseconds LinuxClock::UntilTick(std::int32_t tick) {
  const std::int64_t elapsed = ElapsedNanoseconds();
  const std::int64_t ticksNow = tick_rate::TicksIn(elapsed) + 1;
  // In 32 bits, as Ticks() gives them.
  const std::int64_t ahead =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(tick) - static_cast<std::uint32_t>(ticksNow));
  if (ahead <= 0) return std::chrono::nanoseconds(0);
  const std::int64_t at = tick_rate::NanosecondsAt(ticksNow - 1 + ahead);
  return std::chrono::nanoseconds(at > elapsed ? at - elapsed : 0);
}

std::chrono::nanoseconds LinuxClock::UntilNextTick() { return UntilTick(Ticks() + 1); }

LocalDateTime LinuxClock::Now() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  ::localtime_r(&now.tv_sec, &local);
  LocalDateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.dayOfWeek = local.tm_wday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as :59, as DOS knew none
  result.hundredths = static_cast<int>(now.tv_nsec / 10000000);
  return result;
}

void LinuxClock::Delay(unsigned milliseconds) {
  if (beforeDelay_) beforeDelay_();
  timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
  while (::nanosleep(&left, &left) != 0) {
    if (errno != EINTR || process_.TerminationRequested()) return;
  }
}
