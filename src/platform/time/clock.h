// Clock: the PC's timer tick count, the local date and time, and plain delays.
#pragma once

#include <chrono>
#include <cstdint>

struct LocalDateTime {
  int year = 1980;   // four digits
  int month = 1;     // 1..12
  int day = 1;       // 1..31
  int dayOfWeek = 0; // 0 = Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

class Clock {
 public:
  // 1193182 / 65536 ticks a second, the rate of the PC's timer interrupt.
  static constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

  virtual ~Clock() = default;
  // A 32-bit tick count that advances about 18.2 times a second. It never
  // steps back while the door runs and is above zero from the first read.
  virtual std::int32_t Ticks() = 0;
  virtual LocalDateTime Now() = 0;
  // The console's plain millisecond delay: nothing is polled while it runs.
  virtual void Delay(unsigned milliseconds) = 0;

  // Time since the clock was made, finer than a tick and never stepping back:
  // for deadlines shorter than a tick (the end of a caller's key sequence).
  virtual std::chrono::nanoseconds Elapsed() { return TickLength() * Ticks(); }
  // How long until Ticks() reaches `tick`; nothing when it already has.
  // The idle wait sleeps this long for a deadline counted in ticks.
  virtual std::chrono::nanoseconds UntilTick(std::int32_t tick) {
    const std::int32_t ahead = tick - Ticks();
    return ahead > 0 ? TickLength() * ahead : std::chrono::nanoseconds(0);
  }

 protected:
  static constexpr std::chrono::nanoseconds TickLength() {
    return std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / kTicksPerSecond));
  }
};
