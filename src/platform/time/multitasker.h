// Multitasker: idle release. There is no multitasker to detect on Linux; giving
// up the time slice means sleeping until there is work or a deadline is due.
#pragma once

#include <chrono>

class Multitasker {
 public:
  // A wait with nothing due: only a descriptor or a signal ends it.
  static constexpr std::chrono::nanoseconds kNoDeadline = std::chrono::nanoseconds::max();

  virtual ~Multitasker() = default;
  // Whether a multitasker shares the machine and wants to be told about the
  // door's idle time (never on Linux).
  virtual bool WantsIdleTime() const = 0;
  // Returns when a key or a caller byte may be waiting, a signal arrived, or
  // the next timer tick is due; never spins.
  virtual void WaitUntilNextTick() = 0;
  // The door's one wait: as WaitUntilNextTick, but sleeps until `longest` has
  // passed (the door's next deadline) rather than the next tick. One that
  // knows no better waits for the next tick.
  virtual void IdleFor(std::chrono::nanoseconds longest) {
    (void)longest;
    WaitUntilNextTick();
  }
};
