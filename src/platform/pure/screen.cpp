// The screen's rows and their order, and text views of its cells for logs and
// for tests that compare a screen with a golden text. Rows count from 0.
#include "platform/pure/screen.h"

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

// Four cells at a time, as one 8-byte store.
void FillCells(Cell* first, std::size_t count, Cell cell) {
  const Cell four[4] = {cell, cell, cell, cell};
  std::uint64_t pattern;
  std::memcpy(&pattern, four, sizeof pattern);
  std::size_t at = 0;
  for (; at + 4 <= count; at += 4) std::memcpy(static_cast<void*>(first + at), &pattern, sizeof pattern);
  for (; at < count; ++at) first[at] = cell;
}

// Sixteen glyphs at a time: each block of them interleaved with the
// attribute (a vector shuffle where the processor has one) makes the 32
// bytes of their cells.
void WriteCells(Cell* first, std::string_view glyphs, std::uint8_t attr) {
  using Block = std::uint8_t __attribute__((vector_size(16)));
  const Block attrs = Block{} + attr;
  std::size_t at = 0;
  for (; at + 16 <= glyphs.size(); at += 16) {
    Block block;
    std::memcpy(&block, glyphs.data() + at, 16);
    const Block low = __builtin_shufflevector(block, attrs, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const Block high =
        __builtin_shufflevector(block, attrs, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    std::memcpy(static_cast<void*>(first + at), &low, 16);
    std::memcpy(static_cast<void*>(first + at + 8), &high, 16);
  }
  for (; at < glyphs.size(); ++at) first[at] = Cell{static_cast<std::uint8_t>(glyphs[at]), attr};
}
