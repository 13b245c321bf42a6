// DirectWrite: cells and attribute in the local screen, clipping at the end
// of the row, and the run-time error for a row below the screen. Columns and
// rows count from 0.
#include "control/direct_write.h"

#include <gtest/gtest.h>

#include <string>

#include "util/unwind_to_exit.h"
#include "util/util_test_doubles.h"

namespace {

class DirectWriteTest : public testing::Test {
 protected:
  // The screen as it was before the write, for comparing whole screens.
  Screen Before() const { return console.cells; }
  int CellsChangedFrom(const Screen& before) const {
    int changed = 0;
    for (int row = 0; row < Screen::kRows; ++row)
      for (int column = 0; column < Screen::kColumns; ++column)
        if (!(console.cells.at(column, row) == before.at(column, row))) ++changed;
    return changed;
  }

  RecordingConsole console;
};

TEST_F(DirectWriteTest, StoresCharactersWithTheCurrentAttribute) {
  console.attr = 0x1E;
  Screen expected = Before();
  for (int i = 0; i < 5; ++i) expected.at(3 + i, 23) = Cell{static_cast<std::uint8_t>("Hello"[i]), 0x1E};
  DirectWrite(console, 3, 23, Text("Hello"));
  EXPECT_EQ(console.cells, expected);
}

TEST_F(DirectWriteTest, LeavesCursorAttributeAndEverythingElseAlone) {
  console.attr = 0x4F;
  console.x = 12;
  console.y = 7;
  DirectWrite(console, 0, 24, Text("status"));
  EXPECT_EQ(console.attr, 0x4F);
  EXPECT_EQ(console.x, 12);
  EXPECT_EQ(console.y, 7);
  EXPECT_TRUE(console.calls.empty()) << console.calls.front();
}

TEST_F(DirectWriteTest, WritesEveryByteAsAGlyph) {
  // Control characters are not interpreted: the status line may show any glyph.
  std::string bytes("\r\n\a\b\0\x1b\xff", 7);
  DirectWrite(console, 0, 0, Text(bytes));
  for (std::size_t i = 0; i < bytes.size(); ++i)
    EXPECT_EQ(console.cells.at(static_cast<int>(i), 0).ch, static_cast<std::uint8_t>(bytes[i])) << i;
}

struct ClipCase {
  int column;
  int length;
  int written;  // cells that must change, counted from the column
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.length << " cells at column " << c.column; }

class DirectWriteClipTest : public DirectWriteTest, public testing::WithParamInterface<ClipCase> {};

TEST_P(DirectWriteClipTest, NeverWritesPastTheEndOfTheRow) {
  const ClipCase& c = GetParam();
  Screen before = Before();
  DirectWrite(console, static_cast<std::uint8_t>(c.column), 10, Text(std::string(c.length, '#')));
  EXPECT_EQ(CellsChangedFrom(before), c.written);
  for (int i = 0; i < c.written; ++i) EXPECT_EQ(console.cells.at(c.column + i, 10).ch, '#') << i;
}

INSTANTIATE_TEST_SUITE_P(Lengths, DirectWriteClipTest,
                         testing::Values(ClipCase{70, 20, 10}, ClipCase{0, 100, 80}, ClipCase{0, 255, 80},
                                         ClipCase{0, 80, 80}, ClipCase{79, 1, 1}, ClipCase{79, 5, 1},
                                         ClipCase{40, 0, 0}, ClipCase{5, 75, 75},
                                         // A column past the row has no room at all.
                                         ClipCase{80, 5, 0}, ClipCase{255, 200, 0}));

TEST_F(DirectWriteTest, ARowBelowTheScreenIsRunTimeError255) {
  Screen before = Before();
  for (int row : {25, 26, 255}) {
    try {
      DirectWrite(console, 0, static_cast<std::uint8_t>(row), Text("x"));
      ADD_FAILURE() << "row " << row << " was accepted";
    } catch (const DoorEnded& ended) {
      EXPECT_TRUE(ended.isRunTimeError) << row;
      EXPECT_EQ(ended.exitCode, 255) << row;
    }
  }
  EXPECT_EQ(console.cells, before);
}

}  // namespace
