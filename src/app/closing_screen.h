// The closing screen the caller sees on leaving: logo, title, a credit line
// that grows to the left, then the log line and the orderly end.
#pragma once

#include <string_view>

class Door;

inline constexpr std::string_view kClosingTitle = "vOSK-TvVantor V1.00\xe1";
inline constexpr std::string_view kClosingCredit = "See you next time";

// Never returns: ends the door with exit code 0 through the exit handler.
[[noreturn]] void ShowClosingScreen(Door& door);
