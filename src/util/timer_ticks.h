// Timer ticks as the door counts time: the PC timer's count, 1092 to a minute.
#pragma once

#include <cstdint>

// One minute of the caller's time (and of inactivity) in timer ticks; the
// PC's 1092.4 rounded down, as the BBS counts it.
inline constexpr std::uint16_t kTicksPerMinute = 1092;
