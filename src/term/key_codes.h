// The PC keyboard's extended key codes (sent as NUL and the code) that the
// door's keys stand for: the caller's key translation makes them of terminal
// sequences, and the line input reads them.
#pragma once

#include <cstdint>

// Extended key codes that caller sequences and control keys stand for.
namespace keycode {
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr std::uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr std::uint8_t kF1 = 59, kF7 = 65, kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116;
}  // namespace keycode
