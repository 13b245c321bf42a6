// Helpers for console tests: painting expected cells and printing a screen
// readably when two differ. Columns and rows count from 0 here.
#pragma once

#include <ostream>
#include <string_view>

#include "platform/pure/screen.h"

inline void Paint(Screen& screen, int column, int row, std::string_view text, std::uint8_t attr = 0x07) {
  for (char ch : text) screen.at(column++, row) = Cell{static_cast<std::uint8_t>(ch), attr};
}

inline void FillRect(Screen& screen, int left, int top, int right, int bottom, Cell cell) {
  for (int row = top; row <= bottom; ++row)
    for (int column = left; column <= right; ++column) screen.at(column, row) = cell;
}

// gtest prints a Screen through this, so a failing comparison shows each
// row's text and its attribute runs ("0-2:17" is columns 0 to 2 in 17h).
inline void PrintTo(const Screen& screen, std::ostream* out) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int row = 0; row < Screen::kRows; ++row) {
    *out << "\n" << screen.RowText(row) << " |";
    for (int start = 0, column = 1; column <= Screen::kColumns; ++column) {
      if (column < Screen::kColumns && screen.at(column, row).attr == screen.at(start, row).attr) continue;
      const std::uint8_t attr = screen.at(start, row).attr;
      *out << ' ' << start << '-' << column - 1 << ':' << kHex[attr >> 4] << kHex[attr & 15];
      start = column;
    }
  }
}
