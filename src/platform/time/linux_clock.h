// LinuxClock: the PC timer tick count from CLOCK_MONOTONIC (so it never steps
// back when the wall clock is set), the local date and time from the system.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/time/clock.h"

class Process;

class LinuxClock : public Clock {
 public:
  // A delay ends early only when the process has been asked to terminate.
  explicit LinuxClock(Process& process);

  // Ticks since the clock was made, plus one so the first value is above 0.
  // Read at every poll; away from a tick's end it costs no exact reading.
  std::int32_t Ticks() override;
  LocalDateTime Now() override;
  void Delay(unsigned milliseconds) override;
  // Runs before every delay, as before every wait of the door: what the door
  // has only queued (the sysop's screen above all) is put out first, so a
  // pause (before the door has started, the break after a purge) does not
  // leave the screen as it was before the last writes.
  void BeforeEachDelay(std::function<void()> putOut) { beforeDelay_ = std::move(putOut); }

  std::chrono::nanoseconds Elapsed() override;
  std::chrono::nanoseconds UntilTick(std::int32_t tick) override;
  // How long until Ticks() next advances.
  std::chrono::nanoseconds UntilNextTick();

 private:
  std::int64_t ElapsedNanoseconds() const;
  // The same from the kernel's coarse clock: cheaper, and behind by up to coarseLag_.
  std::int64_t CoarseElapsedNanoseconds() const;

  Process& process_;
  std::int64_t startNanoseconds_;
  std::int64_t coarseLag_;
  std::int32_t tick_ = 0;       // the last exact reading's tick
  std::int64_t nextTickAt_ = 0;  // when, in elapsed nanoseconds, the tick after it begins
  std::function<void()> beforeDelay_;
};

// Tick arithmetic shared with the virtual clock: 1193182 ticks every 65536 s.
namespace tick_rate {
inline constexpr std::uint64_t kTicksPerPeriod = 1193182;
inline constexpr std::uint64_t kNanosecondsPerPeriod = 65536ull * 1000000000ull;
// Whole ticks in `nanoseconds` (not negative).
std::int64_t TicksIn(std::int64_t nanoseconds);
// Nanoseconds from 0 to the start of tick `ticks`.
std::int64_t NanosecondsAt(std::int64_t ticks);
}  // namespace tick_rate
