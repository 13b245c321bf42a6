// The screen's rows and their order, and text views of its cells for logs and
// for tests that compare a screen with a golden text. Rows count from 0.
#include "platform/pure/screen.h"

#include <algorithm>
#include <cstring>
#include <numeric>

Screen::Screen() { std::iota(storedRow_.begin(), storedRow_.end(), std::uint8_t{0}); }

// A rotation by one place is a single move of the row indexes between the
// two ends, far cheaper than a general rotate; it happens on every scroll.
void Screen::RotateRowsUp(int first, int last) {
  const std::uint8_t leaving = storedRow_[first];
  std::memmove(&storedRow_[first], &storedRow_[first + 1], static_cast<std::size_t>(last - first));
  storedRow_[last] = leaving;
}

void Screen::RotateRowsDown(int first, int last) {
  const std::uint8_t leaving = storedRow_[last];
  std::memmove(&storedRow_[first + 1], &storedRow_[first], static_cast<std::size_t>(last - first));
  storedRow_[first] = leaving;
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

// Eight cells at a time, as one 16-byte store (a vector store where the
// processor has one): a scroll clears a whole row of 80 cells.
void FillCells(Cell* first, std::size_t count, Cell cell) {
  using Block = std::uint16_t __attribute__((vector_size(16)));
  std::uint16_t one;
  std::memcpy(&one, &cell, sizeof one);
  const Block pattern = Block{} + one;
  std::size_t at = 0;
  for (; at + 8 <= count; at += 8) std::memcpy(static_cast<void*>(first + at), &pattern, sizeof pattern);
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
  // Short runs are common (the text between two escape sequences): eight
  // more at once before the last few one by one.
  if (at + 8 <= glyphs.size()) {
    using HalfBlock = std::uint8_t __attribute__((vector_size(8)));
    HalfBlock block;
    std::memcpy(&block, glyphs.data() + at, 8);
    const HalfBlock halfAttrs = HalfBlock{} + attr;
    const Block cells = __builtin_shufflevector(block, halfAttrs, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(static_cast<void*>(first + at), &cells, 16);
    at += 8;
  }
  for (; at < glyphs.size(); ++at) first[at] = Cell{static_cast<std::uint8_t>(glyphs[at]), attr};
}
