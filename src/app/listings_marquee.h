// The welcome line of the listing screen, scrolling one character to the
// left every 100 ms until a key waits. Columns and rows count from 1.
#pragma once

#include <string_view>

#include "util/text.h"

class Door;

inline constexpr std::string_view kWelcomeMarquee = "........Welcome To vOSK's Tv-Vantor V1.00\xe2.";
inline constexpr int kMarqueeColumn = 37;
inline constexpr int kMarqueeRow = 10;

// Steps `marquee` (shown without its first character) until a key is waiting;
// returns at once when one already is. The text keeps its position for the
// next call, so the line goes on where it stopped.
void ScrollMarqueeUntilKey(Door& door, Text& marquee);
