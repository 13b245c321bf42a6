// The screen's rows and their order, and text views of its cells for logs and
// for tests that compare a screen with a golden text. Rows count from 0.
#include "platform/screen.h"

#include <algorithm>
#include <bit>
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

// Four glyphs at a time where cells lie in memory as the bytes of a little-
// endian word do: each byte spread to the low half of its own 16 bits, the
// attribute in the high half, and the eight bytes stored at once.
void WriteCells(Cell* first, std::string_view glyphs, std::uint8_t attr) {
  std::size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t attrs = 0x0100010001000100u * attr;
    for (; at + 4 <= glyphs.size(); at += 4) {
      std::uint32_t four;
      std::memcpy(&four, glyphs.data() + at, 4);
      std::uint64_t cells = four;
      cells = (cells | (cells << 16)) & 0x0000FFFF0000FFFFu;
      cells = (cells | (cells << 8)) & 0x00FF00FF00FF00FFu;
      cells |= attrs;
      std::memcpy(static_cast<void*>(first + at), &cells, 8);
    }
  }
  for (; at < glyphs.size(); ++at) first[at] = Cell{static_cast<std::uint8_t>(glyphs[at]), attr};
}
