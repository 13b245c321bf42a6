// Screen: the local console's 80x25 cells of character and attribute, a value
// type so tests compare whole screens. Columns and rows count from 0 here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};
// Two bytes a cell, as in the PC's text memory: rows are filled and written
// several cells to a word.
static_assert(sizeof(Cell) == 2);

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  Screen();

  Cell& at(int column, int row) { return RowCells(row)[column]; }
  const Cell& at(int column, int row) const { return RowCells(row)[column]; }
  // The 80 cells of one row, in one block.
  Cell* RowCells(int row) { return &cells_[storedRow_[row] * kColumns]; }
  const Cell* RowCells(int row) const { return &cells_[storedRow_[row] * kColumns]; }
  // Rows first..last (first < last) each take the cells of the row below;
  // the last takes those the first had, for the caller to clear. Rows are
  // kept apart from where they show, so a scroll moves 25 indexes, not the
  // 4000 bytes of the cells.
  void RotateRowsUp(int first, int last);
  // Rows first..last each take the cells of the row above; the first takes
  // those the last had.
  void RotateRowsDown(int first, int last);
  // The whole screen up by one row, the new bottom row all `blank`: the
  // usual scroll, a line feed on the last row of a full-screen window, with
  // neither the rotation's nor the fill's general case around it.
  void ScrollWholeScreenUp(Cell blank);
  // The characters of one row as code page 437 bytes, trailing blanks kept.
  std::string RowText(int row) const;
  // Screens are equal when every row shows the same cells, however they are stored.
  friend bool operator==(const Screen& a, const Screen& b);

 private:
  std::array<Cell, kColumns * kRows> cells_{};
  std::array<std::uint8_t, kRows> storedRow_;  // where each row's cells are, in rows of cells_
};

// The 25 rows' characters, each with its trailing blanks removed and ended by
// LF, so a test can compare a whole screen with a golden text.
std::string DumpScreen(const Screen& screen);
// Every cell of `count` from `first` on becomes `cell`: a blank row or a
// cleared area.
void FillCells(Cell* first, std::size_t count, Cell cell);
// The cells from `first` on show `glyphs`, one a cell, in the attribute.
void WriteCells(Cell* first, std::string_view glyphs, std::uint8_t attr);
