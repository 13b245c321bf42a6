// Backquote codes through the output device: every code letter, relative and
// absolute positions, arguments past the limit, invalid codes shown as typed,
// and the same results when a code arrives a character per write statement.
// Columns and rows count from 1.
#include <gtest/gtest.h>

#include "ansi_reading.h"
#include "inline_fixture.h"
#include "term/inline_backquote.h"
#include "term/inline_codes.h"
#include "emulation_printer.h"

namespace inline_test {
namespace {

constexpr int kColumn = 5;
constexpr int kRow = 10;

struct BackquoteCase {
  const char* name;
  std::string input;
  std::uint8_t startAttr;
  std::string sent;  // to an ANSI caller whose terminal has startAttr
  std::uint8_t attr;
  std::pair<int, int> cursor;
  // False where the caller's terminal shows a control character as
  // nothing, which the local screen shows as its glyph.
  bool readByATerminal = true;
};

void PrintTo(const BackquoteCase& c, std::ostream* os) { *os << c.name; }

class BackquoteCodeTest : public ::testing::TestWithParam<BackquoteCase> {
 protected:
  static void Prepare(InlineDoor& d) {
    d.vp.console().GotoXY(kColumn, kRow);
    d.vp.console().SetTextAttr(GetParam().startAttr);
    d.door.terminal.remoteAttr = GetParam().startAttr;
  }
  static void Check(InlineDoor& d, const std::string& sent, const char* how) {
    const BackquoteCase& c = GetParam();
    EXPECT_EQ(sent, c.sent) << how;
    EXPECT_EQ(d.textAttr(), c.attr) << how;
    EXPECT_EQ(d.Cursor(), c.cursor) << how;
    EXPECT_EQ(d.door.road.expander.state().codeBuffer, Text()) << how << ": the code stayed open";
    // A terminal where the local cursor stood, in the attribute the caller
    // was known to have, is left by the bytes where the local cursor and
    // attribute went.
    if (!c.readByATerminal) return;
    const output_test::AnsiReading reading =
        output_test::ReadAnsi(output_test::AnsiAt(kColumn, kRow) + output_test::AnsiForAttribute(c.startAttr) + sent);
    EXPECT_EQ(reading.cursor, c.cursor) << how;
    EXPECT_EQ(reading.attr, c.attr) << how;
  }
};

TEST_P(BackquoteCodeTest, InOneWrite) {
  InlineDoor d;
  Prepare(d);
  Check(d, d.Write({GetParam().input}), "whole");
}

TEST_P(BackquoteCodeTest, OneCharacterPerWrite) {
  InlineDoor d;
  Prepare(d);
  Check(d, d.WriteByteByByte(GetParam().input), "split");
}

INSTANTIATE_TEST_SUITE_P(
    Codes, BackquoteCodeTest,
    ::testing::Values(
        BackquoteCase{"ForegroundLightBlue", "`f9:", 0x07, "\x1b[1;34m", 0x09, {5, 10}},
        BackquoteCase{"ForegroundBlinking", "`F25:", 0x07, "\x1b[1;5;34m", 0x89, {5, 10}},
        BackquoteCase{"ForegroundKeepsBackground", "`F14:", 0x17, "\x1b[1;33m", 0x1E, {5, 10}},
        BackquoteCase{"Background", "`B1:", 0x07, "\x1b[44m", 0x17, {5, 10}},
        BackquoteCase{"BackgroundTakesColourBitsOnly", "`B9:", 0x07, "\x1b[44m", 0x17, {5, 10}},
        BackquoteCase{"Attribute", "`A30:", 0x07, "\x1b[1;33;44m", 0x1E, {5, 10}},
        BackquoteCase{"AttributeModulo256", "`A286:", 0x07, "\x1b[1;33;44m", 0x1E, {5, 10}},
        BackquoteCase{"HighIntensity", "`H:", 0x07, "\x1b[1m", 0x0F, {5, 10}},
        BackquoteCase{"LowIntensity", "`l:", 0x1F, "\x1b[0;44m", 0x17, {5, 10}},
        BackquoteCase{"ColumnAbsolute", "`X20:", 0x07, "\x1b[15C", 0x07, {20, 10}},
        BackquoteCase{"ColumnLowerCaseLetter", "`x20:", 0x07, "\x1b[15C", 0x07, {20, 10}},
        BackquoteCase{"ColumnForward", "`X+3:", 0x07, "\x1b[3C", 0x07, {8, 10}},
        BackquoteCase{"ColumnBackStopsAtOne", "`X-100:", 0x07, "\x1b[4D", 0x07, {1, 10}},
        BackquoteCase{"RowAbsolute", "`Y3:", 0x07, "\x1b[7A", 0x07, {5, 3}},
        BackquoteCase{"RowUp", "`Y-2:", 0x07, "\x1b[2A", 0x07, {5, 8}},
        BackquoteCase{"RowUpStopsAtOne", "`Y-20:", 0x07, "\x1b[9A", 0x07, {5, 1}},
        BackquoteCase{"GotoAbsolute", "`G12,4:", 0x07, "\x1b[4;12H", 0x07, {12, 4}},
        BackquoteCase{"GotoBothRelative", "`G+2,-3:", 0x07, "\x1b[7;7H", 0x07, {7, 7}},
        BackquoteCase{"GotoRelativeColumnStopsAtOne", "`G-10,+2:", 0x07, "\x1b[12H", 0x07, {1, 12}},
        BackquoteCase{"GotoAbsoluteColumnRelativeRow", "`G30,+1:", 0x07, "\x1b[11;30H", 0x07, {30, 11}},
        BackquoteCase{"GotoWithoutCommaIsIgnored", "`G12:", 0x07, "", 0x07, {5, 10}},
        BackquoteCase{"Repeat", "`D65,3:", 0x07, "AAA", 0x07, {8, 10}},
        BackquoteCase{"RepeatCountModulo256", "`D66,258:", 0x07, "BB", 0x07, {7, 10}},
        BackquoteCase{"RepeatWithoutCommaIsIgnored", "`D65:", 0x07, "", 0x07, {5, 10}},
        BackquoteCase{"ClearToEndOfLine", "`E:", 0x07, "\x1b[K", 0x07, {5, 10}},
        BackquoteCase{"ClearToEndOfLineIgnoresAnArgument", "`E5:", 0x07, "\x1b[K", 0x07, {5, 10}},
        BackquoteCase{"CentreCodeInsideAWriteDoesNothing", "ab`C:cd", 0x07, "abcd", 0x07, {9, 10}},
        BackquoteCase{"CodeThenText", "`F14:Hi", 0x07, "\x1b[1;33mHi", 0x0E, {7, 10}},
        BackquoteCase{"TwoBackquotesShowOne", "a``b", 0x07, "a`b", 0x07, {8, 10}},
        BackquoteCase{"NoCodeCharacterShowsBoth", "`q", 0x07, "`q", 0x07, {7, 10}},
        BackquoteCase{"DigitInPlaceOfTheLetter", "`1x", 0x07, "`1x", 0x07, {8, 10}},
        BackquoteCase{"ColonInPlaceOfTheLetter", "`:", 0x07, "`:", 0x07, {7, 10}},
        BackquoteCase{"LetterInTheArgument", "`F1Ax", 0x07, "`F1Ax", 0x07, {10, 10}},
        BackquoteCase{"SecondBackquoteInTheArgument", "`F1`", 0x07, "`F1`", 0x07, {9, 10}},
        BackquoteCase{"ControlCharacterEndsTheCodeAndIsShownRaw", "`F\x06" "A", 0x07, "`F\x06" "A", 0x07,
                      {9, 10}, false},
        // "`X00000123" fills the ten places: 4, 5 and the colon are lost and
        // the 3 is dropped in the colon's place.
        BackquoteCase{"OverlongCodeKeepsItsFirstTen", "`X0000012345:", 0x07, "\x1b[7C", 0x07, {12, 10}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(InlineClearScreenTest, ClearScreenCodeClearsBothScreens) {
  InlineDoor d(InlineDoor::Options().ClearScreens());
  d.Write({"old text"});
  const std::string sent = d.Write({"`S:new"});
  EXPECT_NE(sent.find("\x1b[2J"), std::string::npos) << sent;
  EXPECT_EQ(sent.substr(sent.size() - 3), "new");
  EXPECT_EQ(d.RowTrimmed(1), "new");
}

TEST_F(InlineTest, ACodeSplitAcrossWritesWaitsForItsEnd) {
  EXPECT_EQ(d.Write({"x`F"}), "x");
  EXPECT_EQ(door.road.expander.state().codeBuffer, Text("`F"));
  EXPECT_EQ(d.Write({"1"}), "");
  EXPECT_EQ(d.Write({"2:y"}), "\x1b[1;31my");
}

// The attribute code colours only callers whose terminals show colours, and
// for a plain caller not even the local screen.
struct EmulationCase {
  Emulation emulation;
  std::string attributeSent;
  std::uint8_t attributeAttr;
  std::string foregroundSent;
};
void PrintTo(const EmulationCase& c, std::ostream* os) { *os << EmulationName(c.emulation); }

class BackquoteEmulationTest : public ::testing::TestWithParam<EmulationCase> {};

TEST_P(BackquoteEmulationTest, ColourCodes) {
  InlineDoor d(GetParam().emulation);
  EXPECT_EQ(d.Write({"`A30:"}), GetParam().attributeSent);
  EXPECT_EQ(d.textAttr(), GetParam().attributeAttr);
  d.vp.console().SetTextAttr(0x07);
  d.door.terminal.remoteAttr = 0x07;
  EXPECT_EQ(d.Write({"`F12:"}), GetParam().foregroundSent);
  EXPECT_EQ(d.textAttr(), 0x0C) << "the foreground code colours the local screen for every caller";
}

INSTANTIATE_TEST_SUITE_P(Callers, BackquoteEmulationTest,
                         ::testing::Values(EmulationCase{Emulation::Plain, "", 0x07, ""},
                                           EmulationCase{Emulation::Ansi, "\x1b[1;33;44m", 0x1E, "\x1b[1;31m"},
                                           EmulationCase{Emulation::Avatar, "\x16\x01\x1e", 0x1E, "\x16\x01\x0c"}),
                         [](const auto& rowInfo) { return std::string(EmulationName(rowInfo.param.emulation)); });

TEST_F(InlineTest, LanguageColourCodesAreCarriedOutAndTakenOut) {
  EXPECT_EQ(ApplyBackquoteCodes(door, "`A14:Monday"), Text("Monday"));
  EXPECT_EQ(d.textAttr(), 0x0E);
  EXPECT_EQ(d.Sent(), "\x1b[1;33m");
  EXPECT_EQ(ApplyBackquoteCodes(door, "Y `A9:Yes"), Text("Y Yes"));
  EXPECT_EQ(d.textAttr(), 0x09);
  EXPECT_EQ(ApplyBackquoteCodes(door, "open `F1"), Text("open `F1")) << "an unfinished code is shown";
  EXPECT_EQ(StripBackquoteCodes("YN= `A14:Continue?"), Text("YN= Continue?"));
  EXPECT_EQ(StripBackquoteCodes("a``b`q"), Text("a`b`q"));
}

TEST_F(InlineTest, ALanguageTextLeavesAnOpenCodeOfTheOutputAlone) {
  d.Write({"`F"});
  ApplyBackquoteCodes(door, "`A14:x");
  EXPECT_EQ(door.road.expander.state().codeBuffer, Text("`F"));
}

}  // namespace
}  // namespace inline_test
