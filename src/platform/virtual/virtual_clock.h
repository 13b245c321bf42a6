// VirtualClock: a Clock for tests. Ticks and the date and time are set by the
// test; delays advance them instead of sleeping, so waiting code finishes at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/time/clock.h"

class VirtualClock : public Clock {
 public:
  // Starts at tick 1 on Monday 1 January 2024, 12:00:00.00.
  VirtualClock();

  std::int32_t Ticks() override { return ticks_; }
  // The date and time last set, moved on by every tick since.
  LocalDateTime Now() override;
  // Moves the clock on by the delay's length (fractions of a tick carried).
  void Delay(unsigned milliseconds) override;
  // The time the clock has been moved on by, ticks and delays alike.
  std::chrono::nanoseconds Elapsed() override;
  // From the fraction of the present tick already gone.
  std::chrono::nanoseconds UntilTick(std::int32_t tick) override;

  // Sets the tick count without moving the date and time (a count that wraps
  // at midnight, say). The day of the week given is ignored: it is worked out.
  void SetTicks(std::int32_t ticks);
  void SetNow(const LocalDateTime& when);
  // Moves ticks and the date and time on together.
  void AdvanceTicks(std::int32_t ticks);
  void AdvanceMilliseconds(std::uint64_t milliseconds);

  // Runs after every plain delay has moved the clock on: what a test lets
  // happen while the door sleeps without polling anything.
  void SetDelayHook(std::function<void()> hook) { delayHook_ = std::move(hook); }

  unsigned delayCalls() const { return delayCalls_; }
  std::uint64_t delayedMilliseconds() const { return delayedMilliseconds_; }

 private:
  std::int32_t ticks_ = 1;
  // The wall clock is kept as hundredths of a second since 1 January 1970;
  // the ticks moved since it was set are added on reading.
  std::int64_t baseHundredths_ = 0;
  std::int64_t ticksSinceBase_ = 0;
  // Every tick moved on since the clock was made, whatever SetTicks said.
  std::int64_t ticksAdvanced_ = 0;
  // What is left of a nanosecond scaled by the tick rate, so that many
  // short delays add up to the right number of ticks.
  std::uint64_t tickRemainder_ = 0;
  unsigned delayCalls_ = 0;
  std::uint64_t delayedMilliseconds_ = 0;
  std::function<void()> delayHook_;
};
