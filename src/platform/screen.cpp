// The screen's rows and their order, and text views of its cells for logs and
// for tests that compare a screen with a golden text. Rows count from 0.
#include "platform/screen.h"

#include <algorithm>
#include <cstring>
#include <numeric>

Screen::Screen() { std::iota(storedRow_.begin(), storedRow_.end(), std::uint8_t{0}); }

void Screen::RotateRowsUp(int first, int last) {
  std::rotate(&storedRow_[first], &storedRow_[first + 1], &storedRow_[last] + 1);
}

void Screen::RotateRowsDown(int first, int last) {
  std::rotate(&storedRow_[first], &storedRow_[last], &storedRow_[last] + 1);
}

bool operator==(const Screen& a, const Screen& b) {
  for (int row = 0; row < Screen::kRows; ++row)
    if (!std::equal(a.RowCells(row), a.RowCells(row) + Screen::kColumns, b.RowCells(row))) return false;
  return true;
}

std::string Screen::RowText(int row) const {
  std::string text(kColumns, ' ');
  const Cell* cells = RowCells(row);
  for (int column = 0; column < kColumns; ++column) text[column] = static_cast<char>(cells[column].ch);
  return text;
}

std::string DumpScreen(const Screen& screen) {
  std::string text;
  for (int row = 0; row < Screen::kRows; ++row) {
    std::string line = screen.RowText(row);
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    text += '\n';
  }
  return text;
}

// One cell, then the filled part copied onto what follows it, doubling each
// time: a handful of block copies instead of a store per cell.
void FillCells(Cell* first, std::size_t count, Cell cell) {
  if (count == 0) return;
  first[0] = cell;
  for (std::size_t filled = 1; filled < count;) {
    const std::size_t step = std::min(filled, count - filled);
    std::memcpy(first + filled, first, step * sizeof(Cell));
    filled += step;
  }
}
