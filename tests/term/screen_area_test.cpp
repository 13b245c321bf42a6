// Saving and restoring screen areas: the cells, the cursor and the caller's
// attribute come back, nothing reaches the caller, and the status line is
// redrawn after the whole screen only. Columns and rows count from 1.
#include <gtest/gtest.h>

#include <vector>

#include "lifecycle/door.h"
#include "output_fixture.h"
#include "term/screen_area.h"

namespace output_test {
namespace {

// The page callback has no fixture to write to, so the pages it is told to draw land in this
// shared list. Each fixture's constructor empties it.
std::vector<std::uint8_t> redrawnPages;
void RecordPage(DoorControl&, std::uint8_t page) { redrawnPages.push_back(page); }

class ScreenAreaTest : public OutputTest {
 protected:
  ScreenAreaTest()
      : ScreenAreaTest(StartedDoorBuilder().Emulation(Emulation::Ansi).StatusLine(4).StatusPages(RecordPage)) {}
  // Derived fixtures pass other door options here and still get the same numbered rows, cursor and
  // attributes.
  explicit ScreenAreaTest(const StartedDoorBuilder& options) : OutputTest(options) {
    redrawnPages.clear();
    // Each row has its own letter and attribute, from 'B' in 01h to 'Z' in 19h, so a cell that
    // comes back in the wrong row or colour fails the comparison. Row 25 stops at 79 characters,
    // because an 80th would wrap and scroll the screen.
    for (int row = 1; row <= 25; ++row) {
      d.console().SetTextAttr(static_cast<std::uint8_t>(row));
      d.console().GotoXY(1, row);
      d.console().Write(std::string(row == 25 ? 79 : 80, static_cast<char>('A' + row)));
    }
    d.console().GotoXY(12, 7);
    // The console is still in 19h from row 25, so the 1Eh that the whole-screen test expects on
    // both sides has to come from the caller's attribute.
    door.terminal.remoteAttr = 0x1E;
    // Reading Sent() empties it, so the tests see only what the save and restore send.
    d.Sent();
  }

  // Draws over everything, as a command that takes the screen over would.
  void Scribble() {
    d.console().SetTextAttr(0x4F);
    d.console().ClrScr();
    d.console().Write("shell");
    door.terminal.remoteAttr = 0x4F;
    door.call.exitInfo.set(exitinfo::statusLine, 10);
  }
};

TEST_F(ScreenAreaTest, TheWholeScreenComesBackWithTheStatusLine) {
  const Screen before = d.screen();
  ScreenAreaBlock block = SaveScreenArea(door, 1, 1, 80, 25);
  Scribble();
  RestoreScreenArea(door, std::move(block));
  EXPECT_EQ(d.screen(), before);
  EXPECT_EQ(d.Cursor(), std::make_pair(12, 7));
  EXPECT_EQ(d.textAttr(), 0x1E);
  EXPECT_EQ(d.remoteAttr(), 0x1E);
  EXPECT_EQ(d.Sent(), "");
  EXPECT_EQ(redrawnPages, std::vector<std::uint8_t>{14});
}

TEST_F(ScreenAreaTest, APartOfTheScreenComesBackAndTheRestStays) {
  const Screen before = d.screen();
  // Left, top, width and height: columns 10 to 29, rows 5 to 7.
  ScreenAreaBlock block = SaveScreenArea(door, 10, 5, 20, 3);
  Scribble();
  const Screen scribbled = d.screen();
  RestoreScreenArea(door, std::move(block));
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool inside = column >= 10 && column < 30 && row >= 5 && row < 8;
      const Screen& from = inside ? before : scribbled;
      ASSERT_EQ(d.screen().at(column - 1, row - 1), from.at(column - 1, row - 1)) << column << "," << row;
    }
  }
  EXPECT_EQ(d.Cursor(), std::make_pair(12, 7));
  EXPECT_EQ(d.remoteAttr(), 0x1E);
  EXPECT_TRUE(redrawnPages.empty());
  EXPECT_EQ(d.Sent(), "");
}

TEST_F(ScreenAreaTest, AnAreaPastTheEdgeKeepsOnlyWhatIsOnTheScreen) {
  const Screen before = d.screen();
  // This asks for columns 70 to 99 and rows 20 to 29, of which only 70 to 80 and 20 to 25 exist.
  // The checks below read the two opposite corners of that part, counted from 0.
  ScreenAreaBlock block = SaveScreenArea(door, 70, 20, 30, 10);
  Scribble();
  RestoreScreenArea(door, std::move(block));
  EXPECT_EQ(d.screen().at(69, 19), before.at(69, 19));
  EXPECT_EQ(d.screen().at(79, 24), before.at(79, 24));
  EXPECT_EQ(d.screen().at(0, 0).ch, 's');
}

// A door whose application draws no status line.
class NoStatusLineAreaTest : public ScreenAreaTest {
 protected:
  NoStatusLineAreaTest() : ScreenAreaTest(StartedDoorBuilder().Emulation(Emulation::Ansi).StatusLine(4)) {}
};

// The whole screen is saved because that is the size whose restore redraws the status line, here
// with no page callback given.
TEST_F(NoStatusLineAreaTest, WithoutAStatusLineTheRestoreStillWorks) {
  const Screen before = d.screen();
  ScreenAreaBlock block = SaveScreenArea(door, 1, 1, 80, 25);
  Scribble();
  RestoreScreenArea(door, std::move(block));
  EXPECT_EQ(d.screen(), before);
}

}  // namespace
}  // namespace output_test
