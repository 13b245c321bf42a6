// ShowStatusPage: which page numbers draw, what page 10 blanks, and how the
// output window and cursor make room for the status rows. Screen rows count
// from 0, console lines (WhereY, GotoXY) from 1.
#include <gtest/gtest.h>

#include <string>

#include "lifecycle/door.h"
#include "control/direct_write.h"
#include "control/key_input.h"
#include "control/run_command_fixture.h"
#include "control/status_fixture.h"
#include "lifecycle/run_door.h"
#include "util/unwind_to_exit.h"

namespace control_test {
namespace {

TEST_F(StatusTest, ThePageInUseIsNotDrawnAgainUnlessForced) {
  Draw(1);
  // A mark on the local screen that only a drawing of the page wipes out.
  vs.console.screen().at(0, 23).ch = '#';
  ShowStatusPage(door, 1);
  EXPECT_EQ(Row(23).substr(0, 7), "#nn Lee");
  ShowStatusPage(door, 11);
  EXPECT_EQ(Row(23).substr(0, 7), "Ann Lee");
}

TEST_F(StatusTest, NumbersOutsideOneToTwentyDoNothing) {
  Draw(3);
  const Screen before = vs.console.screen();
  for (std::uint8_t page : std::initializer_list<std::uint8_t>{0, 21, 30, 255}) {
    ShowStatusPage(door, page);
    EXPECT_EQ(Page(), 3) << int(page);
    EXPECT_TRUE(vs.console.screen() == before) << int(page);
  }
}

TEST_F(StatusTest, PageTenBlanksTheRowsAndGivesOutputTheWholeScreen) {
  Draw(1);
  ShowStatusPage(door, 10);
  EXPECT_EQ(Page(), 10);
  for (int row : {23, 24}) {
    EXPECT_EQ(Row(row), std::string(80, ' '));
    for (int column = 0; column < 80; ++column) EXPECT_EQ(AttrAt(column, row), 0x07) << column;
  }
  vs.console.GotoXY(1, 25);
  EXPECT_EQ(vs.console.WhereY(), 25);
}

TEST_F(StatusTest, PageTenOverPageTenWritesNothing) {
  ShowStatusPage(door, 10);
  DirectWrite(vs.console, 0, 23, "door text on row 23");
  ShowStatusPage(door, 20);
  EXPECT_EQ(Row(23).substr(0, 19), "door text on row 23");
  EXPECT_EQ(Page(), 10);
}

// Coming back from page 10 lifts a cursor from the bottom rows to line 23;
// the text above stays where it is.
struct CursorCase {
  int line;
  int expectedLine;
};
void PrintTo(const CursorCase& c, std::ostream* os) { *os << "line " << c.line; }

class StatusCursorTest : public StatusTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(StatusCursorTest, CursorLeavesTheStatusRows) {
  ShowStatusPage(door, 10);
  vs.console.GotoXY(1, 5);
  vs.console.Write("kept");
  vs.console.GotoXY(17, GetParam().line);
  ShowStatusPage(door, 1);
  EXPECT_EQ(vs.console.WhereX(), 17);
  EXPECT_EQ(vs.console.WhereY(), GetParam().expectedLine);
  EXPECT_EQ(Row(4).substr(0, 4), "kept");
  // The window ends above the status line: line 24 is outside it now.
  vs.console.GotoXY(1, 24);
  EXPECT_EQ(vs.console.WhereY(), GetParam().expectedLine);
}

INSTANTIATE_TEST_SUITE_P(Lines, StatusCursorTest,
                         ::testing::Values(CursorCase{25, 23}, CursorCase{24, 23}, CursorCase{23, 23},
                                           CursorCase{2, 2}));

// A caller who asked to chat: page 1 draws the marker in the alert colour.
class WantsChatStatusTest : public StatusTest {
 protected:
  WantsChatStatusTest()
      : StatusTest(StatusCall().CallerRecord([](ExitInfoRecord& x) { x.set(exitinfo::wantChat, true); })) {}
};

TEST_F(WantsChatStatusTest, ColourAndCursorArePutBack) {
  ShowStatusPage(door, 10);
  vs.console.SetTextAttr(0x2F);
  vs.console.GotoXY(9, 12);
  ShowStatusPage(door, 1);
  EXPECT_EQ(vs.console.TextAttr(), 0x2F);
  EXPECT_EQ(vs.console.WhereX(), 9);
  EXPECT_EQ(vs.console.WhereY(), 12);
}

TEST_F(StatusTest, TheColoursComeFromTheConfiguration) {
  EXPECT_EQ(StatusColour(door), kStatusAttr);
  EXPECT_EQ(AlertColour(door), kAlertAttr);
}

// The kit's function keys and timers reach the status line through the seam.
TEST_F(StatusTest, ThePageSeamDrawsThePage) {
  door.watch.statusPageHook(door, 19);
  EXPECT_EQ(Page(), 9);
  EXPECT_EQ(Row(23).substr(0, 4), "ALT:");
}


// The status line in a whole door: the function keys switch pages through
// the kit's seam, and the exit handler takes the status line away but
// writes back the page that was in use.
class StatusInDoorTest : public RunCommandTest {};

TEST_F(StatusInDoorTest, FunctionKeysSwitchPages) {
  Start();
  console.QueueKeys(std::string("\0<", 2));  // F2
  PollKeys(door);
  EXPECT_EQ(door.call.exitInfo.get(exitinfo::statusLine), 2);
  EXPECT_EQ(console.screen().RowText(23).substr(0, 7), "Voice#:");
  console.QueueKeys(std::string("\0D", 2));  // F10
  PollKeys(door);
  EXPECT_EQ(console.screen().RowText(23), std::string(80, ' '));
  console.GotoXY(1, 25);
  EXPECT_EQ(console.WhereY(), 25);
}

TEST_F(StatusInDoorTest, TheExitHandlerRemovesTheStatusLineAndKeepsItsPage) {
  WriteInstallation();
  const int code = RunDoor(door, [](Door& d) {
    StartDoor(d);
    ShowStatusPage(d, 3);
    EndDoor(0);
  });
  EXPECT_EQ(code, 0);
  for (int row : {23, 24}) EXPECT_EQ(console.screen().RowText(row), std::string(80, ' ')) << row;
  EXPECT_EQ(OnDisk().get(exitinfo::statusLine), 3);
}

}  // namespace
}  // namespace control_test
