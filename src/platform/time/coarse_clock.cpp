// The coarse monotonic clock from clock_gettime, and its lag from clock_getres.
#include "platform/time/coarse_clock.h"

#include <time.h>

namespace coarse_clock {
namespace {

std::chrono::nanoseconds Duration(const timespec& time) {
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

bool Available() {
  static const bool available = [] {
    timespec resolution{};
    return ::clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) == 0;
  }();
  return available;
}

}  // namespace

std::chrono::steady_clock::time_point Now() {
  timespec now{};
  if (!Available() || ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return std::chrono::steady_clock::now();
  return std::chrono::steady_clock::time_point(Duration(now));
}

std::chrono::nanoseconds Lag() {
  timespec resolution{};
  if (!Available() || ::clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) != 0) return {};
  return 2 * Duration(resolution);
}

}  // namespace coarse_clock
