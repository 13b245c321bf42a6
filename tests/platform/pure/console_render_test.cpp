// Rendering the cells for the sysop's terminal: the colour of each PC
// attribute, and that a redraw sends only what changed.
#include <gtest/gtest.h>

#include <string>

#include "platform/console_test_screen.h"
#include "platform/pure/tty_render.h"

namespace {

struct AttributeCase {
  std::uint8_t attr;
  const char* sgr;
};
void PrintTo(const AttributeCase& c, std::ostream* os) { *os << "attribute " << int(c.attr); }

class SgrTest : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(SgrTest, AttributeGivesItsColours) { EXPECT_EQ(SgrForAttribute(GetParam().attr), GetParam().sgr); }

INSTANTIATE_TEST_SUITE_P(Attributes, SgrTest,
                         ::testing::Values(AttributeCase{0x07, "\x1b[0;37;40m"}, AttributeCase{0x00, "\x1b[0;30;40m"},
                                           AttributeCase{0x01, "\x1b[0;34;40m"}, AttributeCase{0x04, "\x1b[0;31;40m"},
                                           AttributeCase{0x06, "\x1b[0;33;40m"}, AttributeCase{0x0E, "\x1b[0;93;40m"},
                                           AttributeCase{0x08, "\x1b[0;90;40m"}, AttributeCase{0x1F, "\x1b[0;97;44m"},
                                           AttributeCase{0x4E, "\x1b[0;93;41m"}, AttributeCase{0x70, "\x1b[0;30;47m"},
                                           AttributeCase{0x8C, "\x1b[0;91;40;5m"}, AttributeCase{0xFF, "\x1b[0;97;47;5m"}));

TEST(RenderScreenTest, UnchangedScreenAndCursorSendNothing) {
  Screen screen;
  Paint(screen, 3, 3, "same");
  EXPECT_EQ(RenderScreen(&screen, screen, 5, 6, 5, 6), "");
}

TEST(RenderScreenTest, CursorMoveAloneSendsOnlyTheMove) {
  Screen screen;
  EXPECT_EQ(RenderScreen(&screen, screen, 9, 4, 0, 0), "\x1b[5;10H");
}

TEST(RenderScreenTest, ChangedRunIsOneMoveOneColourAndItsGlyphs) {
  Screen before;
  Screen after = before;
  Paint(after, 10, 2, "Hi\xc9", 0x1E);
  EXPECT_EQ(RenderScreen(&before, after, 13, 2, 13, 2),
            "\x1b[?25l\x1b[3;11H\x1b[0;93;44mHi\u2554\x1b[3;14H\x1b[?25h");
}

TEST(RenderScreenTest, SeparateChangesEachGetAMoveAndSharedColourIsNotRepeated) {
  Screen before;
  Screen after = before;
  Paint(after, 0, 0, "a");
  Paint(after, 5, 0, "b");
  Paint(after, 79, 24, "z");
  EXPECT_EQ(RenderScreen(&before, after, 0, 0, 0, 0),
            "\x1b[?25l\x1b[1;1H\x1b[0;37;40ma\x1b[1;6Hb\x1b[25;80Hz\x1b[1;1H\x1b[?25h");
}

TEST(RenderScreenTest, UnknownTerminalGetsEveryCell) {
  Screen screen;
  const std::string out = RenderScreen(nullptr, screen, 0, 0, 0, 0);
  // One move per row (the cursor waits at the right edge), one colour.
  std::size_t moves = 0;
  for (std::size_t at = out.find('H'); at != std::string::npos; at = out.find('H', at + 1)) ++moves;
  EXPECT_EQ(moves, 26u);
  EXPECT_EQ(out.find("\x1b[0;37;40m"), out.rfind("\x1b[0;37;40m"));
  EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 80 * 25);
}

}  // namespace
