// The PC console semantics on whole screens: output, wrapping and scrolling
// inside a window, the rows outside it untouched, clearing and line insertion
// with the attribute, cursor rules, keys and the standard-error copy.
// Console coordinates count from 1; Screen cells (Paint, at) from 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/console_test_screen.h"
#include "platform/pure/pc_console.h"
#include "platform/virtual/virtual_console.h"

namespace {

class PcConsoleTest : public ::testing::Test {
 protected:
  VirtualConsole console;
  Screen expected;
};

// Rows 24 and 25 hold a status line, as the door's status line leaves them,
// so a case that shows them also shows that output in the window spares them.
void StatusRows(Screen& screen) {
  Paint(screen, 0, 23, "STATUS ONE", 0x1F);
  Paint(screen, 0, 24, "STATUS TWO", 0x1F);
}

// One act on a console whose screen starts as `before` paints it: the
// expected screen is `before`'s with `changes` painted over it, then the
// cursor and the bells rung. Every case checks the whole screen.
struct ScreenCase {
  const char* name;
  void (*before)(Screen&);
  void (*act)(Console&);
  void (*changes)(Screen&);
  int x, y;
  int bells;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class PcConsoleScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PcConsoleScreenTest, LeavesTheScreenAndCursorExpected) {
  const ScreenCase& row = GetParam();
  VirtualConsole console;
  row.before(console.screen());
  Screen expected = console.screen();
  row.act(console);
  row.changes(expected);
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.WhereX(), row.x);
  EXPECT_EQ(console.WhereY(), row.y);
  EXPECT_EQ(console.Bells(), row.bells);
}

void Nothing(Screen&) {}

INSTANTIATE_TEST_SUITE_P(
    Operations, PcConsoleScreenTest,
    ::testing::Values(
        ScreenCase{"WritesWithTheAttributeAndMovesTheCursor", Nothing,
                   [](Console& c) {
                     c.SetTextAttr(0x1E);
                     c.Write("Hi");
                   },
                   [](Screen& e) { Paint(e, 0, 0, "Hi", 0x1E); }, 3, 1, 0},
        ScreenCase{"ControlBytesOtherThanTheFourAreGlyphs", Nothing,
                   [](Console& c) { c.Write(std::string("\x00\x01\x09\x0C\x1A\x1B\x7F\xFE", 8)); },
                   [](Screen& e) { Paint(e, 0, 0, std::string("\x00\x01\x09\x0C\x1A\x1B\x7F\xFE", 8)); }, 9, 1, 0},
        ScreenCase{"BellRingsWithoutAGlyphOrMove", Nothing, [](Console& c) { c.Write("A\aB"); },
                   [](Screen& e) { Paint(e, 0, 0, "AB"); }, 3, 1, 1},
        ScreenCase{"CarriageReturnAndLineFeedMoveSeparately", Nothing, [](Console& c) { c.Write("abc\ndef\r\nX"); },
                   [](Screen& e) {
                     Paint(e, 0, 0, "abc");
                     Paint(e, 3, 1, "def");  // LF alone keeps the column
                     Paint(e, 0, 2, "X");
                   },
                   2, 3, 0},
        ScreenCase{"BackspaceMovesLeftWithoutErasingAndStopsAtTheWindowEdge", Nothing,
                   [](Console& c) {
                     c.Window(11, 3, 30, 10);
                     c.Write("ab\b\b\b\bX");
                   },
                   [](Screen& e) { Paint(e, 10, 2, "Xb"); }, 2, 1, 0},
        ScreenCase{"WrapsAtTheWindowsRightEdge", Nothing,
                   [](Console& c) {
                     c.Window(11, 3, 15, 10);
                     c.SetTextAttr(0x4F);
                     c.Write("abcdefgh");
                   },
                   [](Screen& e) {
                     Paint(e, 10, 2, "abcde", 0x4F);
                     Paint(e, 10, 3, "fgh", 0x4F);
                   },
                   4, 2, 0},
        ScreenCase{"LineFeedAtTheBottomScrollsOnlyTheWindow",
                   [](Screen& s) {
                     Paint(s, 0, 0, "outside above");
                     Paint(s, 40, 3, "outside right");
                     StatusRows(s);
                   },
                   [](Console& c) {
                     c.Window(1, 2, 20, 4);
                     c.SetTextAttr(0x17);
                     c.Write("one\r\ntwo\r\nthree\r\nfour");
                   },
                   // "one" scrolled out of the three-row window; the new bottom
                   // row is blank in the current attribute before "four" is
                   // written on it.
                   [](Screen& e) {
                     Paint(e, 0, 1, "two", 0x17);
                     Paint(e, 0, 2, "three", 0x17);
                     Paint(e, 0, 3, "four                ", 0x17);
                   },
                   5, 3, 0},
        ScreenCase{"WritingTheWindowsLastCellScrollsAtOnce", StatusRows,
                   [](Console& c) {
                     c.Window(1, 1, 80, 23);
                     c.GotoXY(80, 23);
                     c.Write("Z");
                   },
                   [](Screen& e) { Paint(e, 79, 21, "Z"); }, 1, 23, 0},
        // Each line of 100 fills a row and 20 of the next; the last line feed
        // leaves the cursor on a fresh bottom row.
        ScreenCase{"LongOutputNeverReachesTheStatusRows", StatusRows,
                   [](Console& c) {
                     c.Window(1, 1, 80, 23);
                     for (int line = 0; line < 40; ++line) c.Write(std::string(100, 'x') + "\r\n");
                   },
                   [](Screen& e) {
                     for (int row = 0; row < 22; row += 2) {
                       Paint(e, 0, row, std::string(80, 'x'));
                       Paint(e, 0, row + 1, std::string(20, 'x'));
                     }
                   },
                   1, 23, 0},
        ScreenCase{"ClrEolClearsToTheWindowEdgeWithTheAttribute",
                   [](Screen& s) { Paint(s, 0, 4, std::string(80, '#')); },
                   [](Console& c) {
                     c.Window(5, 5, 20, 10);
                     c.GotoXY(4, 1);
                     c.SetTextAttr(0x30);
                     c.ClrEol();
                   },
                   [](Screen& e) { FillRect(e, 7, 4, 19, 4, Cell{' ', 0x30}); }, 4, 1, 0},
        ScreenCase{"ClrScrClearsOnlyTheWindowAndHomesTheCursor",
                   [](Screen& s) { FillRect(s, 0, 0, 79, 24, Cell{'.', 0x07}); },
                   [](Console& c) {
                     c.Window(3, 2, 6, 4);
                     c.GotoXY(2, 2);
                     c.SetTextAttr(0x21);
                     c.ClrScr();
                   },
                   [](Screen& e) { FillRect(e, 2, 1, 5, 3, Cell{' ', 0x21}); }, 1, 1, 0}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

class PcConsoleLinesTest : public PcConsoleTest {
 protected:
  // Window columns 3-8, rows 2-5, each row labelled with its number; the
  // cells around it hold '#', so a change outside the window shows.
  void SetUp() override {
    FillRect(console.screen(), 0, 0, 79, 24, Cell{'#', 0x07});
    for (int row = 1; row <= 4; ++row) Paint(console.screen(), 2, row, "row" + std::to_string(row + 1) + "..");
    expected = console.screen();
    console.Window(3, 2, 8, 5);
    console.GotoXY(2, 2);
    console.SetTextAttr(0x5A);
  }
};

TEST_F(PcConsoleLinesTest, InsLinePushesTheRowsBelowDownAndLosesTheLast) {
  console.InsLine();
  Paint(expected, 2, 2, "      ", 0x5A);
  Paint(expected, 2, 3, "row3..");
  Paint(expected, 2, 4, "row4..");
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.WhereX(), 2);
  EXPECT_EQ(console.WhereY(), 2);
}

TEST_F(PcConsoleLinesTest, DelLinePullsTheRowsBelowUpAndBlanksTheLast) {
  console.DelLine();
  Paint(expected, 2, 2, "row4..");
  Paint(expected, 2, 3, "row5..");
  Paint(expected, 2, 4, "      ", 0x5A);
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.WhereY(), 2);
}

TEST_F(PcConsoleLinesTest, DelLineOnTheLastRowOnlyBlanksIt) {
  console.GotoXY(1, 4);
  console.DelLine();
  Paint(expected, 2, 4, "      ", 0x5A);
  EXPECT_EQ(console.screen(), expected);
}

// A window of the whole width, rows 3-8, each screen row labelled with its
// number: the rows above and below it must never move.
struct WholeWidthCase {
  const char* name;
  int cursorRow;  // in the window, from 1
  void (*act)(Console&);
  const char* rows;  // rows 1-10 after the act; "-" is a blank row in the attribute
};
void PrintTo(const WholeWidthCase& c, std::ostream* os) { *os << c.name; }

class PcConsoleWholeWidthTest : public ::testing::TestWithParam<WholeWidthCase> {};

TEST_P(PcConsoleWholeWidthTest, MovesWholeRowsInsideTheWindowOnly) {
  VirtualConsole console;
  for (int row = 0; row < Screen::kRows; ++row) Paint(console.screen(), 0, row, "row" + std::to_string(row + 1));
  console.Window(1, 3, 80, 8);
  console.GotoXY(5, GetParam().cursorRow);
  console.SetTextAttr(0x2C);
  GetParam().act(console);
  std::string rows;
  for (int row = 0; row < 10; ++row) {
    std::string text = console.screen().RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    const bool blank = text.empty() && console.screen().at(0, row).attr == 0x2C &&
                       console.screen().at(79, row).attr == 0x2C;
    rows += (blank ? std::string("-") : text) + (row < 9 ? "," : "");
  }
  EXPECT_EQ(rows, GetParam().rows);
  for (int row = 10; row < Screen::kRows; ++row)
    EXPECT_EQ(console.screen().RowText(row).substr(0, 6), "row" + std::to_string(row + 1) + " ");
}

INSTANTIATE_TEST_SUITE_P(
    Operations, PcConsoleWholeWidthTest,
    ::testing::Values(
        WholeWidthCase{"line_feed_at_the_bottom", 6, [](Console& c) { c.Write("\n"); },
                       "row1,row2,row4,row5,row6,row7,row8,-,row9,row10"},
        WholeWidthCase{"more_line_feeds_than_rows", 6, [](Console& c) { c.Write(std::string(9, '\n')); },
                       "row1,row2,-,-,-,-,-,-,row9,row10"},
        WholeWidthCase{"text_after_a_scroll", 6, [](Console& c) { c.Write("\r\nend"); },
                       "row1,row2,row4,row5,row6,row7,row8,end,row9,row10"},
        WholeWidthCase{"del_line_in_the_middle", 3, [](Console& c) { c.DelLine(); },
                       "row1,row2,row3,row4,row6,row7,row8,-,row9,row10"},
        WholeWidthCase{"ins_line_at_the_top", 1, [](Console& c) { c.InsLine(); },
                       "row1,row2,-,row3,row4,row5,row6,row7,row9,row10"},
        WholeWidthCase{"ins_then_del_line", 2, [](Console& c) { c.InsLine(); c.DelLine(); },
                       "row1,row2,row3,row4,row5,row6,row7,-,row9,row10"},
        WholeWidthCase{"del_line_on_the_last_row", 6, [](Console& c) { c.DelLine(); },
                       "row1,row2,row3,row4,row5,row6,row7,-,row9,row10"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

struct GotoCase {
  const char* name;
  int column, row;
  int expectX, expectY;
};
void PrintTo(const GotoCase& c, std::ostream* os) { *os << c.name; }

class PcConsoleGotoTest : public ::testing::TestWithParam<GotoCase> {};

// In the window columns 11-30, rows 3-12, starting from (5, 5).
TEST_P(PcConsoleGotoTest, MovesInsideTheWindowAndIgnoresTheRest) {
  VirtualConsole console;
  console.Window(11, 3, 30, 12);
  console.GotoXY(5, 5);
  console.GotoXY(GetParam().column, GetParam().row);
  EXPECT_EQ(console.WhereX(), GetParam().expectX);
  EXPECT_EQ(console.WhereY(), GetParam().expectY);
  console.Write("*");
  EXPECT_EQ(console.screen().at(10 + GetParam().expectX - 1, 2 + GetParam().expectY - 1).ch, '*');
}

INSTANTIATE_TEST_SUITE_P(Positions, PcConsoleGotoTest,
                         ::testing::Values(GotoCase{"home", 1, 1, 1, 1}, GotoCase{"last_row", 19, 10, 19, 10},
                                           GotoCase{"column_zero", 0, 3, 5, 5}, GotoCase{"row_zero", 3, 0, 5, 5},
                                           GotoCase{"past_right", 21, 3, 5, 5}, GotoCase{"past_bottom", 3, 11, 5, 5},
                                           GotoCase{"negative", -1, -1, 5, 5}, GotoCase{"screen_edge", 80, 25, 5, 5}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(PcConsoleWindowTest, InvalidWindowsAreIgnored) {
  const int bad[][4] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {1, 1, 81, 25}, {1, 1, 80, 26}, {10, 1, 9, 25}, {1, 10, 80, 9}};
  for (const auto& window : bad) {
    VirtualConsole console;
    console.Window(1, 1, 80, 23);
    console.GotoXY(7, 8);
    console.Window(window[0], window[1], window[2], window[3]);
    EXPECT_EQ(console.WhereX(), 7) << window[0] << "," << window[1] << "," << window[2] << "," << window[3];
    EXPECT_EQ(console.WhereY(), 8);
  }
}

TEST(PcConsoleWindowTest, SettingAWindowHomesTheCursorInIt) {
  VirtualConsole console;
  console.GotoXY(40, 20);
  console.Window(5, 6, 20, 10);
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 1);
  console.Write("@");
  EXPECT_EQ(console.screen().at(4, 5).ch, '@');
}

TEST(PcConsoleWriteTest, ByteAtATimeGivesTheSameScreenAsWhole) {
  const std::string text = "Line one\r\n\tTabbed\x01\b\bover\r\n" + std::string(200, 'w') + "\n\rend\a";
  VirtualConsole whole, bytewise;
  whole.Window(3, 4, 40, 9);
  bytewise.Window(3, 4, 40, 9);
  whole.Write(text);
  for (char ch : text) bytewise.Write(std::string_view(&ch, 1));
  EXPECT_EQ(whole.screen(), bytewise.screen());
  EXPECT_EQ(whole.WhereX(), bytewise.WhereX());
  EXPECT_EQ(whole.WhereY(), bytewise.WhereY());
  EXPECT_EQ(whole.Bells(), bytewise.Bells());
}

// A repeated byte fills the cells as the same bytes written out do: wrapping
// at the window's right edge, scrolling at its bottom, and the bytes the
// console acts on (and the copy to standard error) as Write has them.
TEST(PcConsoleWriteTest, ARepeatedByteGivesTheSameAsTheBytesWritten) {
  const struct {
    const char* name;
    char byte;
    std::size_t count;
    bool toStandardError;
  } cases[] = {
      {"within the row", '=', 5, false},       {"to the right edge", '\xdb', 34, false},
      {"past the edge", '\xcd', 35, false},     {"scrolling the window", '#', 255, false},
      {"none", 'x', 0, false},                 {"line feeds", '\n', 9, false},
      {"bells", '\a', 3, false},               {"backspaces", '\b', 40, false},
      {"copied to standard error", '-', 60, true},
  };
  for (const auto& c : cases) {
    VirtualConsole repeated, written;
    for (VirtualConsole* console : {&repeated, &written}) {
      console->Window(3, 4, 40, 9);
      console->Write("start\r\n  ");
      console->SetTextAttr(0x1E);
      console->SetMessagesToStandardError(c.toStandardError);
    }
    repeated.WriteRepeated(static_cast<std::uint8_t>(c.byte), c.count);
    written.Write(std::string(c.count, c.byte));
    EXPECT_EQ(repeated.screen(), written.screen()) << c.name << "\n" << DumpScreen(repeated.screen());
    EXPECT_EQ(repeated.WhereX(), written.WhereX()) << c.name;
    EXPECT_EQ(repeated.WhereY(), written.WhereY()) << c.name;
    EXPECT_EQ(repeated.Bells(), written.Bells()) << c.name;
    EXPECT_EQ(repeated.StandardError(), written.StandardError()) << c.name;
  }
}

// Random cells, then lines inserted and deleted at random rows, so the rows
// are stored in a random order too; the same seed gives the same console.
void PrepareRandomScreen(VirtualConsole& console, std::uint32_t seed) {
  std::mt19937 random(seed);
  for (int row = 0; row < Screen::kRows; ++row)
    for (int column = 0; column < Screen::kColumns; ++column)
      console.screen().at(column, row) = Cell{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
  for (int i = static_cast<int>(random() % 6); i > 0; --i) {
    console.SetTextAttr(static_cast<std::uint8_t>(random()));
    console.GotoXY(1, 1 + static_cast<int>(random() % Screen::kRows));
    random() % 2 == 0 ? console.InsLine() : console.DelLine();
  }
  console.SetTextAttr(static_cast<std::uint8_t>(random()));
}

// Whether rows first..last (from 0) of two screens hold the same cells.
bool SameRows(const Screen& a, const Screen& b, int first, int last) {
  for (int row = first; row <= last; ++row)
    if (!std::equal(a.RowCells(row), a.RowCells(row) + Screen::kColumns, b.RowCells(row))) return false;
  return true;
}

// A line feed on the last row of a full-screen window scrolls the whole
// screen on a path of its own; deleting the first row is the general scroll
// and must leave the same. And a run that wraps and scrolls through Write
// leaves on rows 2-25 what it leaves in a window of rows 2-25, which scrolls
// by the general path.
TEST(PcConsoleScrollTest, ALineFeedOnTheLastRowEndsAsTheGeneralScroll) {
  std::mt19937 random(26);
  for (int round = 0; round < 40; ++round) {
    const auto seed = static_cast<std::uint32_t>(random());
    const int column = 1 + static_cast<int>(random() % Screen::kColumns);
    const int scrolls = 1 + static_cast<int>(random() % 3);
    VirtualConsole fed, deleted;
    PrepareRandomScreen(fed, seed);
    PrepareRandomScreen(deleted, seed);
    ASSERT_EQ(fed.screen(), deleted.screen());
    for (int i = 0; i < scrolls; ++i) {
      fed.GotoXY(column, Screen::kRows);
      fed.Write("\n");
      deleted.GotoXY(1, 1);
      deleted.DelLine();
      deleted.GotoXY(column, Screen::kRows);
    }
    ASSERT_EQ(fed.screen(), deleted.screen()) << "round " << round << "\n" << DumpScreen(fed.screen());
    ASSERT_EQ(fed.WhereX(), deleted.WhereX()) << "round " << round;
    ASSERT_EQ(fed.WhereY(), deleted.WhereY()) << "round " << round;

    VirtualConsole whole, shorter;
    PrepareRandomScreen(whole, seed);
    PrepareRandomScreen(shorter, seed);
    const std::uint8_t attr = whole.TextAttr();
    shorter.Window(1, 2, Screen::kColumns, Screen::kRows);
    shorter.SetTextAttr(attr);
    whole.GotoXY(Screen::kColumns - 3, Screen::kRows);
    shorter.GotoXY(Screen::kColumns - 3, Screen::kRows - 1);
    const std::string run = "wrapping\r\nand\nscrolling" + std::string(static_cast<std::size_t>(column), '.');
    whole.Write(run);
    shorter.Write(run);
    ASSERT_TRUE(SameRows(whole.screen(), shorter.screen(), 1, Screen::kRows - 1))
        << "round " << round << "\n" << DumpScreen(whole.screen()) << DumpScreen(shorter.screen());
    ASSERT_EQ(whole.WhereX(), shorter.WhereX()) << "round " << round;
  }
}

TEST(PcConsoleKeysTest, QueuedKeysArriveInOrderIncludingExtendedPairs) {
  VirtualConsole console;
  EXPECT_FALSE(console.KeyPressed());
  console.QueueKeys(std::string("a\0H\r", 4));
  std::string read;
  while (console.KeyPressed()) read += static_cast<char>(console.ReadKey());
  EXPECT_EQ(read, std::string("a\0H\r", 4));
  EXPECT_FALSE(console.KeyPressed());
}

TEST(PcConsoleKeysTest, ReadKeyWithNoKeyReturnsNulWithoutWaiting) {
  VirtualConsole console;
  EXPECT_EQ(console.ReadKey(), 0);
  console.QueueKeys("x");
  EXPECT_EQ(console.ReadKey(), 'x');
  EXPECT_EQ(console.ReadKey(), 0);
}

TEST(PcConsoleMessagesTest, HeadlessCopiesToStandardErrorWithLineFeedsOnly) {
  VirtualConsole console;
  console.Write("before\r\n");
  console.SetMessagesToStandardError(true);
  console.Write(" \xfe No BBS\r");
  console.Write("\nnext\a line\r\n");
  console.Write("lone\rcr\r\n");
  console.SetMessagesToStandardError(false);
  console.Write("after\r\n");
  EXPECT_EQ(console.StandardError(), " \xfe No BBS\nnext line\nlone\rcr\n");
  EXPECT_EQ(console.screen().RowText(1).substr(0, 9), " \xfe No BBS");
}

TEST(PcConsoleMessagesTest, AConsoleOnATerminalCopiesNothing) {
  VirtualConsole console;
  console.SetHeadless(false);
  console.SetMessagesToStandardError(true);
  console.Write("shown\r\n");
  EXPECT_FALSE(console.Headless());
  EXPECT_EQ(console.StandardError(), "");
  EXPECT_EQ(console.screen().RowText(0).substr(0, 5), "shown");
}

TEST(PcConsoleSuspendTest, SuspendAndResumeReachTheTerminal) {
  VirtualConsole console;
  console.Suspend();
  EXPECT_TRUE(console.Suspended());
  console.Resume();
  EXPECT_FALSE(console.Suspended());
  EXPECT_EQ(console.Suspends(), 1);
}

// The sysop's terminal is drawn before every wait (Present) and, while a
// long output polls without waiting, at most every kLongestUnshown.
class CountingTerminal : public ConsoleTerminal {
 public:
  bool Headless() const override { return false; }
  void Show(const Screen& screen, int, int) override {
    ++shows;
    lastShownCorner = screen.at(0, 0).ch;
  }
  void Bell() override {}
  void TakeKeys(std::string&) override {}
  void Message(std::string_view) override {}
  void EndMessages() override {}
  void Suspend() override {}
  void Resume() override {}
  int shows = 0;
  std::uint8_t lastShownCorner = 0;
};

class SteeredClockConsole : public PcConsole {
 public:
  explicit SteeredClockConsole(std::unique_ptr<CountingTerminal> terminal)
      : PcConsole(std::move(terminal), [] { return std::chrono::steady_clock::time_point{}; }) {}
  const CountingTerminal& shown() const { return static_cast<const CountingTerminal&>(terminal()); }
  std::chrono::steady_clock::time_point now{std::chrono::hours(1)};

 protected:
  std::chrono::steady_clock::time_point Now() const override { return now; }
};

TEST(PcConsolePresentTest, PollsRedrawAtABoundedRateAndEveryPresentDraws) {
  SteeredClockConsole console(std::make_unique<CountingTerminal>());
  console.Write("A");
  EXPECT_FALSE(console.KeyPressed());
  EXPECT_EQ(console.shown().shows, 1) << "the first poll draws";
  EXPECT_EQ(console.shown().lastShownCorner, 'A');

  console.GotoXY(1, 1);
  console.Write("B");
  for (int poll = 0; poll < 100; ++poll) console.KeyPressed();
  EXPECT_EQ(console.shown().shows, 1) << "polls in a burst of output do not redraw";

  console.now += PcConsole::kLongestUnshown;
  console.KeyPressed();
  EXPECT_EQ(console.shown().shows, 2) << "a long output still moves on the screen";
  EXPECT_EQ(console.shown().lastShownCorner, 'B');

  console.GotoXY(1, 1);
  console.Write("C");
  console.Present();
  EXPECT_EQ(console.shown().shows, 3) << "before a wait the screen is drawn whatever the time";
  EXPECT_EQ(console.shown().lastShownCorner, 'C');
}

}  // namespace
