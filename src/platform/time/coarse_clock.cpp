// The coarse monotonic clock's lag, from clock_getres.
#include "platform/time/coarse_clock.h"

namespace coarse_clock {

std::chrono::nanoseconds Lag() {
  timespec resolution{};
  if (::clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) != 0) return {};
  return 2 * (std::chrono::seconds(resolution.tv_sec) + std::chrono::nanoseconds(resolution.tv_nsec));
}

}  // namespace coarse_clock
