// The screen's rows kept apart from where they show: rotating rows moves what
// every row shows, screens compare by what they show, and a fill or a run of
// glyphs writes exactly the cells it is given.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/console_test_screen.h"
#include "platform/pure/screen.h"

namespace {

// Each row's text is its number, so the order of the rows reads off a dump.
Screen NumberedRows() {
  Screen screen;
  for (int row = 0; row < Screen::kRows; ++row) Paint(screen, 0, row, std::to_string(row));
  return screen;
}

std::string RowOrder(const Screen& screen) {
  std::string order;
  for (int row = 0; row < Screen::kRows; ++row) {
    std::string text = screen.RowText(row);
    text.erase(text.find(' '));
    order += text + (row + 1 < Screen::kRows ? "," : "");
  }
  return order;
}

TEST(ScreenRowsTest, RotatingUpAndDownMovesOnlyTheRowsGiven) {
  Screen screen = NumberedRows();
  screen.RotateRowsUp(2, 5);
  EXPECT_EQ(RowOrder(screen), "0,1,3,4,5,2,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24");
  screen.RotateRowsDown(2, 5);
  EXPECT_EQ(screen, NumberedRows());
  screen.RotateRowsUp(0, 24);
  EXPECT_EQ(RowOrder(screen), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,0");
  screen.RotateRowsDown(20, 24);
  EXPECT_EQ(RowOrder(screen), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,0,21,22,23,24");
}

TEST(ScreenRowsTest, ScreensShowingTheSameCellsAreEqualHoweverTheirRowsAreStored) {
  Screen rotated = NumberedRows();
  for (int i = 0; i < 7; ++i) rotated.RotateRowsUp(0, 24);
  Screen painted;
  for (int row = 0; row < Screen::kRows; ++row) Paint(painted, 0, row, std::to_string((row + 7) % Screen::kRows));
  EXPECT_EQ(rotated, painted);
  // A copy shows what the original shows, and a change to one cell of either tells them apart.
  Screen copy = rotated;
  EXPECT_EQ(copy, painted);
  copy.at(79, 24).attr = 0x1F;
  EXPECT_FALSE(copy == painted);
  EXPECT_EQ(painted.at(0, 0).ch, '7');
  EXPECT_EQ(rotated.RowCells(24)[0].ch, '6');
}

TEST(ScreenFillTest, FillsExactlyTheCellsGiven) {
  for (std::size_t count : {0u, 1u, 2u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 24u, 25u, 64u, 79u, 80u}) {
    Screen screen = NumberedRows();
    Screen expected = screen;
    FillCells(&screen.at(0, 3), count, Cell{'x', 0x4E});
    for (std::size_t column = 0; column < count; ++column)
      expected.at(static_cast<int>(column), 3) = Cell{'x', 0x4E};
    EXPECT_EQ(screen, expected) << count << " cells";
  }
}

TEST(ScreenFillTest, WritesEachGlyphWithTheAttributeAndNothingPastThem) {
  const std::string glyphs = std::string("\x00\x01\x7f\x80\xdb\xff", 6) + "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456";
  for (std::size_t count = 0; count <= glyphs.size(); ++count) {
    Screen screen = NumberedRows();
    Screen expected = screen;
    WriteCells(&screen.at(3, 7), std::string_view(glyphs).substr(0, count), 0xF1);
    for (std::size_t i = 0; i < count; ++i)
      expected.at(3 + static_cast<int>(i), 7) = Cell{static_cast<std::uint8_t>(glyphs[i]), 0xF1};
    EXPECT_EQ(screen, expected) << count << " glyphs";
  }
}

// The fills and runs of glyphs take overlapping stores of several cells for
// every count; each count from every column it fits at, on random cells with
// random glyphs and attributes, must leave what writing the cells one by one
// leaves, with the cells just outside untouched.
TEST(ScreenFillTest, EveryCountFromEveryColumnGivesWhatCellByCellWritingGives) {
  std::mt19937 random(26);
  Screen before;
  for (int row = 0; row < Screen::kRows; ++row)
    for (int column = 0; column < Screen::kColumns; ++column)
      before.at(column, row) = Cell{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
  std::string glyphs(Screen::kColumns, ' ');
  for (int count = 0; count <= Screen::kColumns; ++count) {
    for (int column = 0; column + count <= Screen::kColumns; ++column) {
      const int row = static_cast<int>(random() % Screen::kRows);
      const Cell cell{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
      for (char& glyph : glyphs) glyph = static_cast<char>(random());
      const auto attr = static_cast<std::uint8_t>(random());
      Screen filled = before, written = before, filledByCell = before, writtenByCell = before;
      FillCells(&filled.at(column, row), static_cast<std::size_t>(count), cell);
      WriteCells(&written.at(column, row), std::string_view(glyphs).substr(0, static_cast<std::size_t>(count)), attr);
      for (int i = 0; i < count; ++i) {
        filledByCell.at(column + i, row) = cell;
        writtenByCell.at(column + i, row) = Cell{static_cast<std::uint8_t>(glyphs[static_cast<std::size_t>(i)]), attr};
      }
      ASSERT_EQ(filled, filledByCell) << count << " cells filled from column " << column;
      ASSERT_EQ(written, writtenByCell) << count << " glyphs written from column " << column;
    }
  }
}

}  // namespace
