// Timer ticks as the door counts time (the PC timer's count, 1092 to a
// minute) and the caller's time left in minutes.
#pragma once

#include <cstdint>

// One minute of the caller's time (and of inactivity) in timer ticks; the
// PC's 1092.4 rounded down, as the BBS counts it.
inline constexpr std::uint16_t kTicksPerMinute = 1092;
// One tick in whole milliseconds (65536/1193182 s is 54.9 ms), for waits
// and delays reckoned in ticks.
inline constexpr unsigned kTickMilliseconds = 55;
// A caller's time left (16-bit minutes) above this has gone below zero.
inline constexpr std::uint16_t kHighestTimeLeft = 60000;
