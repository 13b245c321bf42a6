// The screen's rows and their order, and text views of its cells for logs and
// for tests that compare a screen with a golden text. Rows count from 0.
#include "platform/pure/screen.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {
using CellBlock = std::uint16_t __attribute__((vector_size(16)));

CellBlock EightOf(Cell cell) {
  std::uint16_t one;
  std::memcpy(&one, &cell, sizeof one);
  return CellBlock{} + one;
}

// A whole row: ten stores of eight cells, with no loop around them.
void FillWholeRow(Cell* row, Cell cell) {
  const CellBlock pattern = EightOf(cell);
#pragma GCC unroll 10
  for (int at = 0; at < Screen::kColumns; at += 8) std::memcpy(static_cast<void*>(row + at), &pattern, sizeof pattern);
}
}  // namespace

Screen::Screen() { std::iota(storedRow_.begin(), storedRow_.end(), std::uint8_t{0}); }

// A rotation by one place is a single move of the row indexes between the
// two ends, far cheaper than a general rotate; it happens on every scroll.
// The whole screen scrolling is the usual case: a move of a size known here
// is a few register moves rather than a call.
void Screen::RotateRowsUp(int first, int last) {
  const std::uint8_t leaving = storedRow_[first];
  if (first == 0 && last == kRows - 1) {
    std::array<std::uint8_t, kRows - 1> below;
    std::memcpy(below.data(), &storedRow_[1], below.size());
    std::memcpy(&storedRow_[0], below.data(), below.size());
  } else {
    std::memmove(&storedRow_[first], &storedRow_[first + 1], static_cast<std::size_t>(last - first));
  }
  storedRow_[last] = leaving;
}

void Screen::ScrollWholeScreenUp(Cell blank) {
  RotateRowsUp(0, kRows - 1);
  FillWholeRow(RowCells(kRows - 1), blank);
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

// Eight cells a 16-byte store (a vector store where the processor has one),
// sixteen a step: a scroll clears a whole row of 80 cells. A count of eight or
// more ends with a store that overlaps the one before instead of a loop of
// single cells; so do the short counts of an AVATAR character repeat, with
// stores of four cells and of two.
void FillCells(Cell* first, std::size_t count, Cell cell) {
  if (count < 8) {
    std::uint16_t one;
    std::memcpy(&one, &cell, sizeof one);
    auto put = [first](std::size_t at, auto cells) {
      std::memcpy(static_cast<void*>(first + at), &cells, sizeof cells);
    };
    if (count >= 4) {
      const std::uint64_t four = one * std::uint64_t{0x0001000100010001};
      put(0, four);
      put(count - 4, four);
    } else if (count >= 2) {
      const std::uint32_t two = one * std::uint32_t{0x00010001};
      put(0, two);
      put(count - 2, two);
    } else if (count == 1) {
      *first = cell;
    }
    return;
  }
  const CellBlock pattern = EightOf(cell);
  auto store = [&](std::size_t at) { std::memcpy(static_cast<void*>(first + at), &pattern, sizeof pattern); };
  if (count == Screen::kColumns) {
    FillWholeRow(first, cell);
    return;
  }
  std::size_t at = 0;
  for (; at + 16 <= count; at += 16) {
    store(at);
    store(at + 8);
  }
  if (at + 8 <= count) store(at);
  store(count - 8);
}

namespace {
using Block = std::uint8_t __attribute__((vector_size(16)));
using HalfBlock = std::uint8_t __attribute__((vector_size(8)));

// The 16 glyphs at `glyphs` interleaved with the attribute (a vector shuffle
// where the processor has one) make the 32 bytes of their cells.
void WriteSixteen(Cell* cells, const char* glyphs, Block attrs) {
  Block block;
  std::memcpy(&block, glyphs, 16);
  const Block low = __builtin_shufflevector(block, attrs, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const Block high = __builtin_shufflevector(block, attrs, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  std::memcpy(static_cast<void*>(cells), &low, 16);
  std::memcpy(static_cast<void*>(cells + 8), &high, 16);
}

using QuarterBlock = std::uint8_t __attribute__((vector_size(4)));

void WriteFour(Cell* cells, const char* glyphs, QuarterBlock attrs) {
  QuarterBlock block;
  std::memcpy(&block, glyphs, 4);
  const HalfBlock both = __builtin_shufflevector(block, attrs, 0, 4, 1, 5, 2, 6, 3, 7);
  std::memcpy(static_cast<void*>(cells), &both, 8);
}

void WriteEight(Cell* cells, const char* glyphs, HalfBlock attrs) {
  HalfBlock block;
  std::memcpy(&block, glyphs, 8);
  const Block both = __builtin_shufflevector(block, attrs, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
  std::memcpy(static_cast<void*>(cells), &both, 16);
}
}  // namespace

// Sixteen glyphs a step. The text between two escape sequences is often
// short, so what is left after the steps is written as one or two blocks of
// eight (of four, for a run of four to seven) that may overlap each other or
// the last step (the overlapped cells are written twice with the same value)
// instead of one cell at a time.
void WriteCells(Cell* first, std::string_view glyphs, std::uint8_t attr) {
  const std::size_t count = glyphs.size();
  const char* data = glyphs.data();
  if (count < 4) {
    for (std::size_t at = 0; at < count; ++at) first[at] = Cell{static_cast<std::uint8_t>(data[at]), attr};
    return;
  }
  if (count < 8) {
    const QuarterBlock quarterAttrs = QuarterBlock{} + attr;
    WriteFour(first, data, quarterAttrs);
    WriteFour(first + count - 4, data + count - 4, quarterAttrs);
    return;
  }
  const HalfBlock halfAttrs = HalfBlock{} + attr;
  if (count <= 16) {
    WriteEight(first, data, halfAttrs);
    WriteEight(first + count - 8, data + count - 8, halfAttrs);
    return;
  }
  const Block attrs = Block{} + attr;
  std::size_t at = 0;
  for (; at + 16 <= count; at += 16) WriteSixteen(first + at, data + at, attrs);
  if (at < count) WriteSixteen(first + count - 16, data + count - 16, attrs);
}
