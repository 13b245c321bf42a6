// Timer ticks as the door counts time (the PC timer's count, 1092 to a
// minute) and the caller's time left in minutes.
#pragma once

#include <cstdint>

// One minute of the caller's time (and of inactivity) in timer ticks; the
// PC's 1092.4 rounded down, as the BBS counts it.
inline constexpr std::uint16_t kTicksPerMinute = 1092;
// A caller's time left (16-bit minutes) above this has gone below zero.
inline constexpr std::uint16_t kHighestTimeLeft = 60000;
