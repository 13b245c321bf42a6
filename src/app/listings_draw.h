// Drawing helpers of the listings screens: the colours they use, texts at a
// position, menu words highlighted or plain, and the rows of a plain-text
// caller's screens. Columns and rows count from 1.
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

// A plain-text caller's terminal cannot move the cursor up, so that caller's
// screens are drawn top-down: row after row, a place on a row named by its
// column alone. Where the others' layout goes to another row, that caller's
// begins a row of its own.
bool DrawsTopDown(const Door& door);
// The cursor to (column, row); for a plain-text caller to that column of
// the row being drawn.
void MoveTo(Door& door, int column, int row);
// A plain-text caller's next text starts a row of its own: a line end,
// unless the cursor is in column 1, where a line end or a typed line's
// Enter has begun one already. Nothing for the others.
void StartOwnRow(Door& door);

// A plain-text caller's form has no labels from the display file: each of
// its rows is begun with its label. Nothing for the others.
void StartLabelledRow(Door& door, std::string_view label);

void WriteAt(Door& door, int column, int row, std::string_view text);

// A menu word or list entry: yellow on the light bar when highlighted,
// yellow on black otherwise; for a plain-text caller, who sees no colours,
// the highlighted word stands in brackets in the columns either side.
void DrawChoice(Door& door, int column, int row, std::string_view label, bool highlighted);
// A choice confirmed by Enter: light green on black; in brackets for a
// plain-text caller.
void DrawConfirmed(Door& door, int column, int row, std::string_view label);
