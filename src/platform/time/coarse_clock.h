// The kernel's coarse monotonic clock: the exact monotonic clock as of the
// last timer interrupt, several times cheaper to read, for code that reads
// the time at every poll but needs it only to a few milliseconds.
#pragma once

#include <time.h>

#include <chrono>

namespace coarse_clock {

// The coarse reading, on the steady clock's scale (both count the monotonic
// clock); an exact reading where the system has no coarse clock. Inline,
// since every poll reads it: a failed reading is how a system without the
// clock shows it.
inline std::chrono::steady_clock::time_point Now() {
  timespec now;
  if (::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return std::chrono::steady_clock::now();
  return std::chrono::steady_clock::time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}
// How far Now() may be behind the exact clock while the process runs: less
// than one timer interrupt's interval (the coarse clock's resolution), so
// twice that leaves room for an interrupt that came late. Zero where Now()
// reads the exact clock.
std::chrono::nanoseconds Lag();

}  // namespace coarse_clock
