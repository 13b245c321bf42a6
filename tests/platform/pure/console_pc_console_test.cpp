// The PC console semantics on whole screens: output, wrapping and scrolling
// inside a window, the rows outside it untouched, clearing and line insertion
// with the attribute, cursor rules, keys and the standard-error copy.
// Console coordinates count from 1; Screen cells (Paint, at) from 0.
#include <gtest/gtest.h>

#include <string>

#include "platform/console_test_screen.h"
#include "platform/pure/pc_console.h"
#include "platform/virtual/virtual_console.h"

namespace {

class PcConsoleTest : public ::testing::Test {
 protected:
  // Rows 24 and 25 hold a status line, as the door's status line leaves
  // them, so every test also shows that output in the window spares them.
  void ShowStatusRows() {
    Paint(console.screen(), 0, 23, "STATUS ONE", 0x1F);
    Paint(console.screen(), 0, 24, "STATUS TWO", 0x1F);
    expected = console.screen();
  }

  VirtualConsole console;
  Screen expected;
};

TEST_F(PcConsoleTest, WritesWithTheAttributeAndMovesTheCursor) {
  console.SetTextAttr(0x1E);
  console.Write("Hi");
  Paint(expected, 0, 0, "Hi", 0x1E);
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.WhereX(), 3);
  EXPECT_EQ(console.WhereY(), 1);
}

TEST_F(PcConsoleTest, ControlBytesOtherThanTheFourAreGlyphs) {
  const std::string bytes("\x00\x01\x09\x0C\x1A\x1B\x7F\xFE", 8);
  console.Write(bytes);
  Paint(expected, 0, 0, bytes);
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.WhereX(), 9);
  EXPECT_EQ(console.Bells(), 0);
}

TEST_F(PcConsoleTest, BellRingsWithoutAGlyphOrMove) {
  console.Write("A\aB");
  Paint(expected, 0, 0, "AB");
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.Bells(), 1);
  EXPECT_EQ(console.WhereX(), 3);
}

TEST_F(PcConsoleTest, CarriageReturnAndLineFeedMoveSeparately) {
  console.Write("abc\ndef\r\nX");
  Paint(expected, 0, 0, "abc");
  Paint(expected, 3, 1, "def");  // LF alone keeps the column
  Paint(expected, 0, 2, "X");
  EXPECT_EQ(console.screen(), expected);
}

TEST_F(PcConsoleTest, BackspaceMovesLeftWithoutErasingAndStopsAtTheWindowEdge) {
  console.Window(11, 3, 30, 10);
  console.Write("ab\b\b\b\bX");
  Paint(expected, 10, 2, "Xb");
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.WhereX(), 2);
}

TEST_F(PcConsoleTest, WrapsAtTheWindowsRightEdge) {
  console.Window(11, 3, 15, 10);
  console.SetTextAttr(0x4F);
  console.Write("abcdefgh");
  Paint(expected, 10, 2, "abcde", 0x4F);
  Paint(expected, 10, 3, "fgh", 0x4F);
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.WhereX(), 4);
  EXPECT_EQ(console.WhereY(), 2);
}

TEST_F(PcConsoleTest, LineFeedAtTheBottomScrollsOnlyTheWindow) {
  Paint(console.screen(), 0, 0, "outside above");
  Paint(console.screen(), 40, 3, "outside right");
  ShowStatusRows();
  console.Window(1, 2, 20, 4);
  console.SetTextAttr(0x17);
  console.Write("one\r\ntwo\r\nthree\r\nfour");
  // "one" scrolled out of the three-row window; the new bottom row is blank
  // in the current attribute before "four" is written on it.
  Paint(expected, 0, 1, "two", 0x17);
  Paint(expected, 0, 2, "three", 0x17);
  Paint(expected, 0, 3, "four                ", 0x17);
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.WhereY(), 3);
}

TEST_F(PcConsoleTest, WritingTheWindowsLastCellScrollsAtOnce) {
  ShowStatusRows();
  console.Window(1, 1, 80, 23);
  console.GotoXY(80, 23);
  console.Write("Z");
  Paint(expected, 79, 21, "Z");
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 23);
}

TEST_F(PcConsoleTest, LongOutputNeverReachesTheStatusRows) {
  ShowStatusRows();
  console.Window(1, 1, 80, 23);
  for (int line = 0; line < 40; ++line) console.Write(std::string(100, 'x') + "\r\n");
  EXPECT_EQ(console.screen().RowText(23), expected.RowText(23));
  EXPECT_EQ(console.screen().RowText(24), expected.RowText(24));
  EXPECT_EQ(console.screen().at(0, 24).attr, 0x1F);
}

TEST_F(PcConsoleTest, ClrEolClearsToTheWindowEdgeWithTheAttribute) {
  Paint(console.screen(), 0, 4, std::string(80, '#'));
  expected = console.screen();
  console.Window(5, 5, 20, 10);
  console.GotoXY(4, 1);
  console.SetTextAttr(0x30);
  console.ClrEol();
  FillRect(expected, 7, 4, 19, 4, Cell{' ', 0x30});
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.WhereX(), 4);
}

TEST_F(PcConsoleTest, ClrScrClearsOnlyTheWindowAndHomesTheCursor) {
  FillRect(console.screen(), 0, 0, 79, 24, Cell{'.', 0x07});
  expected = console.screen();
  console.Window(3, 2, 6, 4);
  console.GotoXY(2, 2);
  console.SetTextAttr(0x21);
  console.ClrScr();
  FillRect(expected, 2, 1, 5, 3, Cell{' ', 0x21});
  EXPECT_EQ(console.screen(), expected);
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 1);
}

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
