// Drawing helpers of the listings screens: the colours they use, texts at a
// position, menu words highlighted or plain. Columns and rows count from 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/text.h"

class Door;

namespace listings_colour {
inline constexpr std::uint8_t kBlack = 0;
inline constexpr std::uint8_t kLightGreen = 10;
inline constexpr std::uint8_t kYellow = 14;
inline constexpr std::uint8_t kWhite = 15;
}  // namespace listings_colour

// A text typed by a caller, made safe to show: each backquote doubled, so
// the door's inline codes show it as one backquote and never carry out a
// code of the caller's making on the screens of later callers.
std::string LiteralText(const Text& typed);

void WriteAt(Door& door, int column, int row, std::string_view text);

// A menu word or list entry: yellow on the light bar when highlighted,
// yellow on black otherwise.
void DrawChoice(Door& door, int column, int row, std::string_view label, bool highlighted);
// A choice confirmed by Enter: light green on black.
void DrawConfirmed(Door& door, int column, int row, std::string_view label);
