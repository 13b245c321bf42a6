// The local AVATAR mirror through the output device: every sequence of the
// AVATAR table on the local screen and what the caller gets, pattern repeats,
// introducers that are no command, and the bound for a pattern too long to
// collect. Console columns and rows count from 1.
#include <gtest/gtest.h>

#include "ansi_reading.h"
#include "output_fixture.h"
#include "term/mirror_avatar.h"

namespace output_test {
namespace {

// Where the sequence has an ANSI equivalent, the expected screen and cursor
// are libvterm's reading of that ANSI (`ansi`); the few that have none (a
// pair that no command makes is shown as its two glyphs) give the code page
// 437 glyphs the top row shows from its first column (`glyphs`), in grey on
// black with the cursor after them.
struct AvatarCase {
  const char* name;
  std::string input;
  std::string sent;
  std::string glyphs;
  std::uint8_t textAttr;
  std::uint8_t remoteAttr;
  std::string ansi = {};
};
void PrintTo(const AvatarCase& c, std::ostream* os) { *os << c.name; }

void ExpectScreen(OutputDoor& d, const AvatarCase& c) {
  if (c.ansi.empty()) {
    Screen shown;
    for (std::size_t i = 0; i < c.glyphs.size(); ++i)
      shown.at(static_cast<int>(i), 0) = Cell{static_cast<std::uint8_t>(c.glyphs[i]), 0x07};
    EXPECT_EQ(d.screen(), shown) << DumpScreen(d.screen());
    EXPECT_EQ(d.Cursor(), std::make_pair(static_cast<int>(c.glyphs.size()) + 1, 1));
    return;
  }
  const AnsiReading reading = ReadAnsi(c.ansi);
  EXPECT_EQ(d.screen(), reading.screen) << DumpScreen(d.screen()) << "read from the ANSI:\n"
                                        << DumpScreen(reading.screen);
  EXPECT_EQ(d.Cursor(), reading.cursor);
}

class AvatarMirrorTest : public ::testing::TestWithParam<AvatarCase> {};

TEST_P(AvatarMirrorTest, CarriesTheSequenceOutAndSendsIt) {
  const AvatarCase& c = GetParam();
  OutputDoor d;
  DoorWrite(d.door, c.input);
  EXPECT_EQ(d.Sent(), c.sent);
  ExpectScreen(d, c);
  EXPECT_EQ(d.textAttr(), c.textAttr);
  EXPECT_EQ(d.remoteAttr(), c.remoteAttr);
  EXPECT_EQ(d.door.road.avatar.sequence(), Text());
}

// Written a byte at a time, every sequence is collected by the mirror; whole,
// it is carried out at once: the caller and the screen cannot tell.
TEST_P(AvatarMirrorTest, WrittenAByteAtATimeItIsTheSame) {
  const AvatarCase& c = GetParam();
  OutputDoor d;
  for (char ch : c.input) DoorWrite(d.door, std::string(1, ch));
  EXPECT_EQ(d.Sent(), c.sent);
  ExpectScreen(d, c);
  EXPECT_EQ(d.textAttr(), c.textAttr);
  EXPECT_EQ(d.remoteAttr(), c.remoteAttr);
}

// Which sequences are taken whole: those of fixed length, all present.
TEST(AvatarWholeSequenceTest, FixedLengthSequencesThatAreAllThere) {
  const struct {
    std::string text;
    std::size_t length;
  } cases[] = {
      {"\x19-\x05rest", 3},      {"\x19-", 0},                 {"\x16\x01\x1eX", 3},
      {"\x16\x01", 0},           {"\x16\x08\x05\x0a", 4},     {"\x16\x08\x05", 0},
      {"\x16\x07", 2},           {"\x16\x0a\x01\x01\x01\x19\x50", 7}, {"\x16\x19\x02" "ab\x03", 0},
      {"\x16\x7f", 0},           {"\x16", 0},                   {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(AvatarMirror::WholeSequenceAt(c.text), c.length) << ::testing::PrintToString(c.text);
}

// The position (10, 5) in AVATAR, the start of the cursor cases.
const std::string kAt10x5 = "\x16\x08\x05\x0a";

// The ANSI for PC attribute 1Eh, yellow on blue.
const std::string kAnsi1E = "\x1b[0;1;33;44m";

INSTANTIATE_TEST_SUITE_P(
    Sequences, AvatarMirrorTest,
    ::testing::Values(
        AvatarCase{"RepeatCharacter", "\x19-\x05", "\x19-\x05", "", 0x07, 0x07, "-----"},
        AvatarCase{"Attribute", "\x16\x01\x9eX", "\x16\x01\x9eX", "", 0x1E, 0x1E, "\x1b[0;1;33;44mX"},
        AvatarCase{"Blink", "\x16\x02X", "\x16\x02X", "", 0x87, 0x87, "\x1b[5mX"},
        AvatarCase{"CursorUp", kAt10x5 + "\x16\x03X", kAt10x5 + "\x16\x03X", "", 0x07, 0x07, "\x1b[5;10H\x1b[AX"},
        AvatarCase{"CursorDown", kAt10x5 + "\x16\x04X", kAt10x5 + "\x16\x04X", "", 0x07, 0x07,
                   "\x1b[5;10H\x1b[BX"},
        AvatarCase{"CursorLeft", kAt10x5 + "\x16\x05X", kAt10x5 + "\x16\x05X", "", 0x07, 0x07,
                   "\x1b[5;10H\x1b[DX"},
        AvatarCase{"CursorRight", kAt10x5 + "\x16\x06X", kAt10x5 + "\x16\x06X", "", 0x07, 0x07,
                   "\x1b[5;10H\x1b[CX"},
        AvatarCase{"CursorUpAtTheTopStays", "\x16\x03X", "\x16\x03X", "", 0x07, 0x07, "\x1b[AX"},
        AvatarCase{"ClearToEndOfLine", "abcdef\x16\x08\x01\x03\x16\x07X", "abcdef\x16\x08\x01\x03\x16\x07X", "",
                   0x07, 0x07, "abcdef\x1b[1;3H\x1b[KX"},
        AvatarCase{"GotoPosition", "\x16\x08\x0c\x28X", "\x16\x08\x0c\x28X", "", 0x07, 0x07, "\x1b[12;40HX"},
        AvatarCase{"InsertMode", "abc\x16\x08\x01\x01\x16\x09XY", "abc\x16\x08\x01\x01\x16\x09XY", "", 0x07,
                   0x07, "abc\x1b[1;1H\x1b[4hXY"},
        AvatarCase{"InsertModeEndsWithTheNextCommand", "abc\x16\x08\x01\x01\x16\x09\x16\x06X",
                   "abc\x16\x08\x01\x01\x16\x09\x16\x06X", "", 0x07, 0x07, "abc\x1b[1;1H\x1b[4h\x1b[4l\x1b[CX"},
        // Three columns of two rows from the cursor, blank in the attribute;
        // the cursor stays.
        AvatarCase{"ClearArea", "\x16\x08\x02\x03\x16\x0c\x9e\x02\x03", "\x16\x08\x02\x03\x16\x0c\x9e\x02\x03",
                   "", 0x1E, 0x1E, kAnsi1E + "\x1b[2;3H   \x1b[3;3H   \x1b[2;3H"},
        AvatarCase{"FillArea", "\x16\x0d\x9f*\x02\x03", "\x16\x0d\x9f*\x02\x03", "", 0x9F, 0x9F,
                   "\x1b[0;1;5;37;44m***\x1b[2;1H***\x1b[1;1H"},
        AvatarCase{"FillStopsAtColumn80", "\x16\x08\x01\x4e\x16\x0d\x07#\x01\x05",
                   "\x16\x08\x01\x4e\x16\x0d\x07#\x01\x05", "", 0x07, 0x07, "\x1b[1;78H###\x1b[1;78H"},
        AvatarCase{"FillWithNoColumnsLeftChangesNoCell", "\x16\x0d\x1e#\x03\x00"s, "\x16\x0d\x1e#\x03\x00"s, "",
                   0x1E, 0x1E, kAnsi1E},
        // The row's end takes the attribute; the cell after "f" keeps its own.
        AvatarCase{"DeleteCharacter", "\x16\x01\x1e" "abcdef\x16\x08\x01\x02\x16\x0e",
                   "\x16\x01\x1e" "abcdef\x16\x08\x01\x02\x16\x0e", "", 0x1E, 0x1E,
                   kAnsi1E + "abcdef\x1b[1;2H\x1b[P"},
        AvatarCase{"PatternRepeat", "\x16\x19\x02" "ab\x03", "ababab", "", 0x07, 0x07, "ababab"},
        AvatarCase{"EmptyPattern", "\x16\x19\x00\x05"s "x", "x", "", 0x07, 0x07, "x"},
        AvatarCase{"SequencesInAPatternRunAgain", "\x16\x19\x03\x19-\x02\x02", "\x19-\x02\x19-\x02", "", 0x07,
                   0x07, "----"},
        AvatarCase{"AnsiInAPatternReachesTheMirror", "\x16\x19\x05\x1b[31m\x01X", "\x1b[31mX", "", 0x04, 0x04,
                   "\x1b[31mX"},
        AvatarCase{"IntroducerWithNul", "\x16\x00"s "a", "\x16\x00"s "a", "\x16\x00"s "a",
                   0x07, 0x07},
        // The unknown pair passes on as text: 1Ah is the end-of-file mark
        // only where it stands alone.
        AvatarCase{"IntroducerWith1A", "\x16\x1a" "a", "\x16\x1a" "a",
                   "\x16\x1a" "a", 0x07, 0x07},
        // 252 pattern bytes and four more would pass the 255 a sequence can
        // hold: the introducer is shown as text and later output still flows.
        AvatarCase{"PatternTooLongToCollect", "\x16\x19\xfc" "abc", "\x16\x19\xfc" "abc",
                   "\x16\x19\xfc" "abc", 0x07, 0x07}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(OutputTest, TheLongestPatternThatFitsIsRepeated) {
  DoorWrite(door, "\x16\x19\xfb" + std::string(251, 'p') + "\x02");
  EXPECT_EQ(d.Sent(), std::string(502, 'p'));
}

// A form feed is no AVATAR sequence: it clears as the clear-screen operation
// does, in the caller's own emulation and only for a caller who wants clear
// screens, and what the caller's terminal is known to show stays true.
struct FormFeedCase {
  Emulation emulation;
  bool clearFlag;
  std::string sent;
  bool cleared;
  std::uint8_t remoteAttr;
};
std::string FormFeedCaseName(const FormFeedCase& c) {
  return std::string(EmulationName(c.emulation)) + (c.clearFlag ? "WantsClears" : "NoClears");
}
void PrintTo(const FormFeedCase& c, std::ostream* os) { *os << FormFeedCaseName(c); }

class FormFeedTest : public ::testing::TestWithParam<FormFeedCase> {};

TEST_P(FormFeedTest, ClearsAsTheClearScreenOperationDoes) {
  const FormFeedCase& c = GetParam();
  StartedDoorBuilder caller = StartedDoorBuilder().Emulation(c.emulation);
  if (c.clearFlag) caller.ClearScreens();
  OutputDoor d(caller);
  DoorWrite(d.door, "old");
  d.Sent();
  DoorWrite(d.door, "\x0cnew");
  EXPECT_EQ(d.Sent(), c.sent);
  EXPECT_EQ(d.RowTrimmed(1), c.cleared ? "new" : "oldnew");
  EXPECT_EQ(d.remoteAttr(), c.remoteAttr);
}

INSTANTIATE_TEST_SUITE_P(
    EmulationsAndFlags, FormFeedTest,
    ::testing::Values(FormFeedCase{Emulation::Plain, true, "new", false, 0x07},
                      FormFeedCase{Emulation::Ansi, false, "new", false, 0x07},
                      FormFeedCase{Emulation::Ansi, true, ":\b \b\x1b[0;36m\x1b[2J\x1b[Hnew", true, 0x03},
                      FormFeedCase{Emulation::Avatar, false, "new", false, 0x07},
                      FormFeedCase{Emulation::Avatar, true, ":\b \b\x16\x01\x03\x0cnew", true, 0x03}),
    [](const auto& rowInfo) { return FormFeedCaseName(rowInfo.param); });

TEST_F(OutputTest, AFormFeedThatClearsNothingLeavesTheCallersColourAsItWas) {
  DoorWrite(door, "\x0c");
  SetForeground(door, 3);
  EXPECT_EQ(d.Sent(), "\x1b[36m");
}

TEST_F(OutputTest, ScrollingMovesOnlyTheArea) {
  DoorWrite(door, "row1\r\nrow2\r\nrow3\r\nrow4\r\nrow5");
  // Scroll rows 2 to 4 up by one, then rows 1 to 3 down by two; left and
  // right cover the whole width. The cursor stays where it was.
  DoorWrite(door, "\x16\x0a\x01\x02\x01\x04\x50");
  EXPECT_EQ(DumpScreen(d.screen()).substr(0, 21), "row1\nrow3\nrow4\n\nrow5\n");
  DoorWrite(door, "\x16\x0b\x02\x01\x01\x03\x50");
  EXPECT_EQ(DumpScreen(d.screen()).substr(0, 13), "\n\nrow1\n\nrow5\n");
  EXPECT_EQ(d.Cursor(), std::make_pair(5, 5));
}

TEST_F(OutputTest, ScrollingByNothingClearsTheAreaAndZeroesCountAsOne) {
  DoorWrite(door, "1234567890\r\nabcdefghij\r\nABCDEFGHIJ");
  DoorWrite(door, "\x16\x0a\x00\x00\x03\x02\x05"s);  // rows 1 to 2, columns 3 to 5
  EXPECT_EQ(d.RowTrimmed(1), "12   67890");
  EXPECT_EQ(d.RowTrimmed(2), "ab   fghij");
  EXPECT_EQ(d.RowTrimmed(3), "ABCDEFGHIJ");
}

// Scrolling by more lines than the area holds ends as scrolling by its
// height: the area blank, the rest untouched.
TEST(AvatarScrollTest, ScrollingByMoreThanTheAreaHoldsBlanksOnlyTheArea) {
  OutputDoor d(StartedDoorBuilder().Emulation(Emulation::Ansi).ClearScreens());  // the form feed clears
  for (const char direction : {'\x0a', '\x0b'}) {
    SCOPED_TRACE(static_cast<int>(direction));
    DoorWrite(d.door, "\x0c");
    DoorWrite(d.door, "row1\r\nrow2\r\nrow3\r\nrow4\r\nrow5");
    DoorWrite(d.door, std::string("\x16") + direction + "\xff\x02\x01\x04\x50");
    EXPECT_EQ(DumpScreen(d.screen()).substr(0, 13), "row1\n\n\n\nrow5\n");
  }
}

// The status line on one of its pages leaves the door rows 1 to 23: a fill
// reaching row 25 stops at row 23, and the status line's rows stay as the
// status line drew them.
TEST(AvatarStatusLineTest, AFillStopsAboveTheStatusLine) {
  OutputDoor d(StartedDoorBuilder().Emulation(Emulation::Ansi).StatusLine(2));
  const std::string statusRows[] = {d.Row(24), d.Row(25)};
  DoorWrite(d.door, "\x16\x08\x16\x01\x16\x0d\x07=\x05\x02");
  for (int row = 22; row <= 23; ++row) EXPECT_EQ(d.Row(row).substr(0, 2), "==") << row;
  EXPECT_EQ(d.Row(24), statusRows[0]);
  EXPECT_EQ(d.Row(25), statusRows[1]);
  EXPECT_NE(d.Row(24).substr(0, 2), "==");
}

// Three pattern repeats one inside the other could multiply the output by
// 255 three times; two levels are carried out, a third is not.
TEST_F(OutputTest, PatternRepeatsNestTwoDeep) {
  const std::string inner = "\x16\x19\x01Z\x02";
  const std::string middle = "\x16\x19\x05" + inner + "\x02";
  const std::string outer = "\x16\x19\x09" + middle + "\x02";
  DoorWrite(door, middle);
  EXPECT_EQ(d.Sent(), "ZZZZ");
  DoorWrite(door, outer);
  EXPECT_EQ(d.Sent(), "");
  DoorWrite(door, "after");
  EXPECT_EQ(d.Sent(), "after");
}

// The mirror keeps its state between characters: a byte at a time, each in a
// write of its own, gives what the whole text gives.
TEST(AvatarMirrorSplitTest, AByteAtATimeGivesTheSameAsTheWhole) {
  const std::string text =
      "ab\x16\x01\x1e" "cd\x19*\x04\x16\x08\x03\x05\x16\x0d\x2f#\x02\x04\x16\x19\x03xy\x0c\x02"
      "\x16\x09" "in\x16\x0e\x16\x07\x16\x0a\x01\x01\x01\x03\x50\x16\x00"s "z\x0c" "end";
  ExpectByteAtATimeSameAsWhole(text);
}

}  // namespace
}  // namespace output_test
