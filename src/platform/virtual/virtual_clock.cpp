// VirtualClock: tick and calendar arithmetic without the host's clock.
#include "platform/virtual/virtual_clock.h"

#include <chrono>

#include "platform/time/linux_clock.h"

namespace {

constexpr std::int64_t kHundredthsPerDay = 24LL * 60 * 60 * 100;

std::int64_t ToHundredths(const LocalDateTime& when) {
  using namespace std::chrono;
  const sys_days day = year_month_day{year{when.year}, month{static_cast<unsigned>(when.month)},
                                      std::chrono::day{static_cast<unsigned>(when.day)}};
  const std::int64_t seconds = when.hour * 3600 + when.minute * 60 + when.second;
  return day.time_since_epoch().count() * kHundredthsPerDay + seconds * 100 + when.hundredths;
}

LocalDateTime FromHundredths(std::int64_t hundredths) {
  using namespace std::chrono;
  std::int64_t days = hundredths / kHundredthsPerDay;
  std::int64_t inDay = hundredths % kHundredthsPerDay;
  if (inDay < 0) {
    inDay += kHundredthsPerDay;
    --days;
  }
  const sys_days day{std::chrono::days{days}};
  const year_month_day date{day};
  LocalDateTime when;
  when.year = static_cast<int>(date.year());
  when.month = static_cast<int>(static_cast<unsigned>(date.month()));
  when.day = static_cast<int>(static_cast<unsigned>(date.day()));
  when.dayOfWeek = static_cast<int>(weekday{day}.c_encoding());
  when.hour = static_cast<int>(inDay / 360000);
  when.minute = static_cast<int>(inDay / 6000 % 60);
  when.second = static_cast<int>(inDay / 100 % 60);
  when.hundredths = static_cast<int>(inDay % 100);
  return when;
}

}  // namespace

VirtualClock::VirtualClock() {
  LocalDateTime start;
  start.year = 2024;
  start.month = 1;
  start.day = 1;
  start.hour = 12;
  SetNow(start);
}

LocalDateTime VirtualClock::Now() {
  const std::int64_t elapsed = tick_rate::NanosecondsAt(ticksSinceBase_) / 10000000;
  return FromHundredths(baseHundredths_ + elapsed);
}

void VirtualClock::SetNow(const LocalDateTime& when) {
  baseHundredths_ = ToHundredths(when);
  ticksSinceBase_ = 0;
}

void VirtualClock::SetTicks(std::int32_t ticks) { ticks_ = ticks; }

void VirtualClock::AdvanceTicks(std::int32_t ticks) {
  ticks_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(ticks_) + static_cast<std::uint32_t>(ticks));
  ticksSinceBase_ += ticks;
  ticksAdvanced_ += ticks;
}

// In units of a nanosecond times the tick rate, as the remainder is kept.
std::chrono::nanoseconds VirtualClock::Elapsed() {
  const unsigned __int128 units =
      static_cast<unsigned __int128>(ticksAdvanced_) * tick_rate::kNanosecondsPerPeriod + tickRemainder_;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(units / tick_rate::kTicksPerPeriod));
}

std::chrono::nanoseconds VirtualClock::UntilTick(std::int32_t tick) {
  const std::int32_t ahead = tick - Ticks();
  if (ahead <= 0) return std::chrono::nanoseconds(0);
  const unsigned __int128 units =
      static_cast<unsigned __int128>(ahead) * tick_rate::kNanosecondsPerPeriod - tickRemainder_;
  return std::chrono::nanoseconds(
      static_cast<std::int64_t>((units + tick_rate::kTicksPerPeriod - 1) / tick_rate::kTicksPerPeriod));
}

void VirtualClock::AdvanceMilliseconds(std::uint64_t milliseconds) {
  // In units of one nanosecond times the tick rate, a tick is exactly
  // kNanosecondsPerPeriod of them.
  // Taken in 128 bits: a few hours' worth exceeds 64.
  const unsigned __int128 total =
      tickRemainder_ + static_cast<unsigned __int128>(milliseconds) * 1000000u * tick_rate::kTicksPerPeriod;
  tickRemainder_ = static_cast<std::uint64_t>(total % tick_rate::kNanosecondsPerPeriod);
  AdvanceTicks(static_cast<std::int32_t>(total / tick_rate::kNanosecondsPerPeriod));
}

void VirtualClock::Delay(unsigned milliseconds) {
  ++delayCalls_;
  delayedMilliseconds_ += milliseconds;
  AdvanceMilliseconds(milliseconds);
  if (delayHook_) delayHook_();
}
