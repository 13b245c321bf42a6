// Screen: the local console's 80x25 cells of character and attribute, a value
// type so tests compare whole screens. Columns and rows count from 0 here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  Cell& at(int column, int row) { return cells_[row * kColumns + column]; }
  const Cell& at(int column, int row) const { return cells_[row * kColumns + column]; }
  // The first cell of a row; the rows below follow it in one block, so
  // moving whole rows is one copy.
  Cell* RowCells(int row) { return &cells_[row * kColumns]; }
  // The characters of one row as code page 437 bytes, trailing blanks kept.
  std::string RowText(int row) const;
  friend bool operator==(const Screen&, const Screen&) = default;

 private:
  std::array<Cell, kColumns * kRows> cells_{};
};

// The 25 rows' characters, each with its trailing blanks removed and ended by
// LF, so a test can compare a whole screen with a golden text.
std::string DumpScreen(const Screen& screen);
