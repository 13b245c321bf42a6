// The local ANSI mirror through the output device: every final character,
// the parameter rules and their limits, the attribute parameters, and the
// insert mode. Console columns and rows count from 1.
#include <gtest/gtest.h>

#include <random>

#include "ansi_reading.h"
#include "output_fixture.h"
#include "term/mirror_ansi.h"

namespace output_test {
namespace {

// The expected screen, cursor and attribute are libvterm's reading of the
// bytes the caller gets; where the mirror, as a PC's ANSI driver does, reads
// them otherwise than a VT terminal (a move off the screen ignored rather
// than stopped at the edge, a clear that homes the cursor, a number too big
// that ends the sequence, the PC's own save and restore), of the ANSI
// (`ansi`) that a VT terminal reads as the mirror does.
struct AnsiCase {
  const char* name;
  std::string input;
  std::string ansi = {};
};
void PrintTo(const AnsiCase& c, std::ostream* os) { *os << c.name; }

class AnsiMirrorTest : public ::testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiMirrorTest, ShowsWhatTheCallerSees) {
  const AnsiCase& c = GetParam();
  OutputDoor d;
  DoorWrite(d.door, c.input);
  EXPECT_EQ(d.Sent(), c.input);
  const std::string& ansi = c.ansi.empty() ? c.input : c.ansi;
  EXPECT_TRUE(ShowsWhatTheAnsiShows(d.screen(), d.Cursor(), ansi));
  EXPECT_EQ(d.textAttr(), ReadAnsi(ansi).attr);
  EXPECT_FALSE(d.door.road.ansi.state().ansiEscape);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, AnsiMirrorTest,
    ::testing::Values(
        AnsiCase{"CursorPosition", "\x1b[5;10HX"},
        AnsiCase{"CursorPositionWithF", "\x1b[5;10fX"},
        AnsiCase{"HomeWithoutParameters", "abc\x1b[HX"},
        AnsiCase{"ZerosCountAsOne", "abc\x1b[0;0HX"},
        AnsiCase{"ColumnOnly", "\x1b[;5HX"},
        AnsiCase{"RowOnly", "\x1b[3HX"},
        AnsiCase{"PositionOutsideTheScreenIsIgnored", "ab\x1b[26;1HX", "abX"},
        AnsiCase{"UpAsFarAsTheRowAllowsNot", "\x1b[5;1H\x1b[5AX", "\x1b[5;1HX"},
        AnsiCase{"UpToTheTop", "\x1b[6;1H\x1b[5AX"},
        AnsiCase{"UpByOneWithoutParameter", "\x1b[3;1H\x1b[AX"},
        AnsiCase{"Down", "\x1b[2BX"},
        AnsiCase{"DownPastTheBottomIsIgnored", "\x1b[24;1H\x1b[5BX", "\x1b[24;1HX"},
        AnsiCase{"Right", "\x1b[10CX"},
        AnsiCase{"RightByOneWithoutParameter", "\x1b[CX"},
        AnsiCase{"LeftAsFarAsTheColumnAllows", "\x1b[1;10H\x1b[9DX"},
        AnsiCase{"LeftTooFarIsIgnored", "\x1b[1;10H\x1b[10DX", "\x1b[1;10HX"},
        AnsiCase{"EraseDisplay", "abc\x1b[2JX", "abc\x1b[2J\x1b[HX"},
        AnsiCase{"EraseDisplayBelowDoesNothing", "abc\x1b[JX\x1b[1JY", "abcXY"},
        AnsiCase{"EraseLine", "abcdef\x1b[1;3H\x1b[KX"},
        AnsiCase{"InsertLines", "1\r\n2\r\n3\x1b[2;1H\x1b[2LX"},
        AnsiCase{"InsertOneLineWithoutParameter", "1\r\n2\x1b[1;1H\x1b[LX"},
        AnsiCase{"DeleteLines", "1\r\n2\r\n3\r\n4\x1b[2;1H\x1b[2MX"},
        AnsiCase{"Colour", "\x1b[1;31mX"},
        AnsiCase{"ResetWithoutParameter", "\x1b[1;44;33m\x1b[mX"},
        // The PC's save and restore; libvterm reads only the VT's (ESC 7, ESC 8).
        AnsiCase{"SaveAndRestoreCursor", "\x1b[5;5H\x1b[s\x1b[10;10H\x1b[uX", "\x1b[5;5H\x1b" "7\x1b[10;10H\x1b" "8X"},
        // Without the bracket the final acts on the parameters as they are.
        AnsiCase{"EscapeWithoutBracket", "\x1b[5;10Hab\x1b" "HX", "\x1b[5;10Hab\x1b[5;10HX"},
        // A new sequence starts from no parameters, whatever the last one left.
        AnsiCase{"CountOfOneDoesNotCarryOver", "\x1b[5;1H\x1b[A\x1b[2AX"},
        AnsiCase{"MoreParametersBeforeDoNotCarryOver", "\x1b[3;4;5;6;7H\x1b[;9HX"},
        AnsiCase{"ParameterOf255", "\x1b[255mX"},
        // The digit that would pass 255 ends the sequence; the rest is text.
        AnsiCase{"ParameterOf300", "\x1b[300mX", "mX"},
        AnsiCase{"ParameterOf256", "\x1b[5;256HX", "HX"},
        AnsiCase{"UnknownFinalEndsTheSequence", "ab\x1b[?25Z", "ab25Z"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

class NoEffectFinalTest : public ::testing::TestWithParam<char> {};

TEST_P(NoEffectFinalTest, EndsTheSequenceAndNothingElse) {
  OutputDoor d;
  DoorWrite(d.door, "ab\x1b[6" + std::string(1, GetParam()) + "X");
  EXPECT_EQ(d.RowTrimmed(1), "abX");
  EXPECT_EQ(d.textAttr(), 0x07);
  EXPECT_FALSE(d.door.road.ansi.state().ansiEscape);
}

INSTANTIATE_TEST_SUITE_P(Finals, NoEffectFinalTest, ::testing::Values('n', 'R', '@', 'P', 'h', 'l'),
                         [](const auto& rowInfo) {
                           return rowInfo.param == '@' ? std::string("At") : std::string(1, rowInfo.param);
                         });

struct AttributeParameterCase {
  std::uint8_t parameter;
  std::uint8_t attr;
  std::uint8_t expected;
};
void PrintTo(const AttributeParameterCase& c, std::ostream* os) { *os << "parameter " << int(c.parameter) << " on attribute " << int(c.attr); }

class AttributeParameterTest : public ::testing::TestWithParam<AttributeParameterCase> {};

TEST_P(AttributeParameterTest, ChangesTheAttributeByTheTable) {
  const AttributeParameterCase& c = GetParam();
  EXPECT_EQ(ApplyAttributeParameter(c.attr, 0x0C, c.parameter), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, AttributeParameterTest,
    ::testing::Values(AttributeParameterCase{0, 0x9F, 0x07}, AttributeParameterCase{1, 0x07, 0x0F},
                      AttributeParameterCase{2, 0x1F, 0x17}, AttributeParameterCase{22, 0x1F, 0x17},
                      AttributeParameterCase{4, 0x9F, 0x11}, AttributeParameterCase{5, 0x07, 0x87},
                      AttributeParameterCase{7, 0x9F, 0x70}, AttributeParameterCase{8, 0x9F, 0x00},
                      AttributeParameterCase{24, 0x9E, 0x17}, AttributeParameterCase{25, 0x9E, 0x1C},
                      AttributeParameterCase{27, 0x9E, 0x07}, AttributeParameterCase{30, 0x9E, 0x98},
                      AttributeParameterCase{31, 0x9E, 0x9C}, AttributeParameterCase{37, 0x08, 0x0F},
                      AttributeParameterCase{44, 0x0E, 0x1E}, AttributeParameterCase{47, 0x8E, 0xFE},
                      AttributeParameterCase{3, 0x1E, 0x1E}, AttributeParameterCase{38, 0x1E, 0x1E},
                      AttributeParameterCase{48, 0x1E, 0x1E}, AttributeParameterCase{255, 0x1E, 0x1E}),
    [](const auto& rowInfo) { return "P" + std::to_string(rowInfo.param.parameter); });

TEST_F(OutputTest, AColourFromTheOutputIsNotSentAgain) {
  DoorWrite(door, "\x1b[1;31m");
  EXPECT_EQ(d.textAttr(), 0x0C);
  EXPECT_EQ(d.remoteAttr(), 0x0C);
  d.Sent();
  SetForeground(door, 12);
  EXPECT_EQ(d.Sent(), "");
}

TEST_F(OutputTest, ParametersAreAppliedInOrder) {
  DoorWrite(door, "\x1b[1;5;44;0;32m");
  EXPECT_EQ(d.textAttr(), 0x02);
  EXPECT_EQ(d.remoteAttr(), 0x02);
}

// The table holds 100 parameters; later ones are read but never applied, so
// a run of separators cannot reach past it.
TEST_F(OutputTest, TheHundredthParameterCountsAndLaterOnesDoNot) {
  std::string params;
  for (int i = 0; i < 99; ++i) params += "0;";
  DoorWrite(door, "\x1b[" + params + "1m");
  EXPECT_EQ(d.textAttr(), 0x0F);
  DoorWrite(door, "\x1b[" + params + "0;1m");
  EXPECT_EQ(d.textAttr(), 0x07);
  DoorWrite(door, "\x1b[" + std::string(400, ';') + "1mX");
  EXPECT_EQ(d.textAttr(), 0x07);
  EXPECT_EQ(d.RowTrimmed(1), "X");
}

TEST_F(OutputTest, InsertModePushesTheRowRightAndLosesColumn80) {
  DoorWrite(door, std::string(79, '.') + "!");
  DoorWrite(door, "\x16\x08\x01\x05\x16\x09" "ab\r");
  EXPECT_EQ(d.Row(1), "....ab" + std::string(74, '.'));
  EXPECT_EQ(d.Cursor(), std::make_pair(1, 1));
}

// A colour sequence of one parameter is set without the loop over the
// parameters; the same parameter after one that changes nothing (3) goes
// through the loop, and both must leave the same console attribute, caller's
// attribute and cells, from random attributes (the console's set apart from
// the caller's, as local output does), for every parameter there is.
TEST(AnsiMirrorOneParameterTest, EndsAsTheSameParameterAfterOneWithNoEffect) {
  OutputDoor single;
  OutputDoor looped;
  std::mt19937 random(26);
  auto both = [&](auto&& action) {
    action(single, false);
    action(looped, true);
  };
  for (int round = 0; round < 4; ++round) {
    for (int parameter = 0; parameter <= 255; ++parameter) {
      const std::string start = "\x1b[" + std::to_string(random() % 50) + ";" + std::to_string(random() % 50) + "m";
      const auto localAttr = static_cast<std::uint8_t>(random());
      const std::string p = std::to_string(parameter);
      const std::string form = parameter % 2 == 0 && parameter < 10 ? "0" + p : p;  // a leading zero now and then
      both([&](OutputDoor& d, bool loop) {
        DoorWrite(d.door, start);
        d.console().SetTextAttr(localAttr);
        DoorWrite(d.door, (loop ? "\x1b[3;" : "\x1b[") + form + "mX");
      });
      ASSERT_EQ(single.textAttr(), looped.textAttr()) << "parameter " << parameter << " round " << round;
      ASSERT_EQ(single.remoteAttr(), looped.remoteAttr()) << "parameter " << parameter << " round " << round;
    }
    // No parameter at all is parameter 0.
    both([&](OutputDoor& d, bool loop) { DoorWrite(d.door, loop ? "\x1b[3;0mY" : "\x1b[mY"); });
    ASSERT_EQ(single.textAttr(), looped.textAttr());
  }
  EXPECT_EQ(single.screen(), looped.screen());
  EXPECT_EQ(single.Cursor(), looped.Cursor());
}

TEST(AnsiMirrorSplitTest, AByteAtATimeGivesTheSameAsTheWhole) {
  const std::string text =
      "ab\x1b[1;33;44mcd\x1b[5;10Hef\x1b[2A\x1b[s\x1b[3Cgh\x1b[u\x1b[K\x1b[2L\x1b[M\x1b[0m"
      "\x1b[300mij\x1b[12;40fk\x1b[6n\x1b[2Jlm";
  ExpectByteAtATimeSameAsWhole(text);
}

// Sequences at the edges of reading a whole sequence at once: each must
// leave the same as the same bytes written one at a time.
struct SplitCase {
  const char* name;
  std::string text;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class AnsiMirrorEdgeSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(AnsiMirrorEdgeSplitTest, AByteAtATimeGivesTheSameAsTheWhole) { ExpectByteAtATimeSameAsWhole(GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Edges, AnsiMirrorEdgeSplitTest,
    ::testing::Values(
        SplitCase{"SixteenParameters",
                  "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16HX\x1b[0;1;2;3;4;5;6;7;8;9;0;1;2;3;4;36mY"},
        SplitCase{"SeventeenParameters",
                  "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17HX\x1b[1;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;34mY"},
        // A short sequence after a long one leaves none of the long one's
        // parameters for a later long one whose places are empty.
        SplitCase{"ShortBetweenTwentyParameters",
                  "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;44HX\x1b[5;1HY\x1b[;;;;;;;;;;;;;;;;;;;mZ"},
        SplitCase{"NumbersAt255And256", "\x1b[255;1H\x1b[256;5HX\x1b[25;255fY\x1b[0255;1HZ"},
        SplitCase{"ZeroPadded", "\x1b[0005;0010HX\x1b[000mY"},
        SplitCase{"EscapeInside", "\x1b[1;\x1b[33mX\x1b\x1b[5CY\x1b[2\x1b" "AZ"},
        SplitCase{"BracketInside", "\x1b[5[3CX\x1b[1;[44mY"},
        SplitCase{"LeadingAndTrailingSeparators", "\x1b[;;5HX\x1b[;HY\x1b[5;H\x1b[mZ\x1b[1;mW"},
        // Without the bracket the final acts on what the last sequence left.
        SplitCase{"FinalsWithoutBracket", "\x1b[3;4;5;6;7H\x1b" "fX\x1b[A\x1b" "AY\x1b[2;44m\x1bmZ"},
        SplitCase{"UnknownFinals", "\x1b[?25hX\x1b[6nY\x1b[1;2\xffZ"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace output_test
