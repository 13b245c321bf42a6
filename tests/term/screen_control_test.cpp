// Screen-control operations, byte-exact per emulation: colour changes and
// their reset rules, the cursor's shortest move, clear screen, clear to end
// of line and repeated characters. Columns and rows count from 1.
#include <gtest/gtest.h>

#include <optional>

#include "ansi_reading.h"
#include "emulation_printer.h"
#include "output_fixture.h"
#include "term/caller_line.h"

namespace output_test {
namespace {

// A door before its start-up ran, for a caller of the emulation, with its
// output device in place and a line it reaches: what the screen operations
// do then is the sysop's alone.
struct DoorBeforeStart : OutputDoor {
  // Emulation, port and device are put in place by hand, in the state a started door would have
  // them. An empty Sent() in the tests below is then due to the start not having run, not to a
  // caller who could not be reached.
  explicit DoorBeforeStart(Emulation emulation) : OutputDoor(StartedDoorBuilder().BeforeStart()) {
    UseEmulation(emulation);
    SetFossilPort(door, 0);
    InstallDoorDevice(door);
  }
};

// Attributes are PC text attributes: the low four bits are the foreground, with 08h as intensity,
// bits 4 to 6 the background, and 80h blink. The remote attribute ends equal to the new one except
// for a plain caller, who cannot be told of it.
struct AttributeCase {
  const char* name;
  Emulation emulation;
  std::uint8_t from;  // remoteAttr
  std::uint8_t to;    // textAttr
  std::string sent;
  std::uint8_t remoteAfter;
};
void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }

class SendAttributeTest : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(SendAttributeTest, SendsTheChangeAndRemembersIt) {
  const AttributeCase& c = GetParam();
  OutputDoor d(c.emulation);
  d.door.terminal.remoteAttr = c.from;
  // Insert mode is switched on first so that the check below can see whether sending the attribute
  // ended it.
  d.door.terminal.avatarInsert = true;
  // Set on the console itself, which sends nothing: the two attributes differ until SendAttribute
  // compares them.
  d.console().SetTextAttr(c.to);
  SendAttribute(d.door);
  EXPECT_EQ(d.Sent(), c.sent);
  EXPECT_EQ(d.remoteAttr(), c.remoteAfter);
  EXPECT_EQ(d.textAttr(), c.to);
  // Only an AVATAR code that was sent ends the insert mode.
  EXPECT_EQ(d.door.terminal.avatarInsert, c.emulation != Emulation::Avatar || c.sent.empty());
  // A terminal in the old attribute is left in the new one by the change.
  if (c.emulation == Emulation::Ansi) {
    EXPECT_EQ(ReadAnsi(AnsiForAttribute(c.from) + c.sent).attr, c.to);
  }
}

// ANSI switches intensity and blink on singly, but here they go off only through a reset to 07h,
// after which whatever differs from 07h is sent again. So 4Ch to 44h gives 0;31;41, while 0Fh to
// 07h needs the 0 alone. PC colour 4 is ANSI colour 1, hence 31 and 41. AVATAR sends the attribute
// without its blink bit and adds a second code for blink: 9Eh goes as 1Eh, then 16h 02h. When only
// blink is switched on, that second code is enough.
INSTANTIATE_TEST_SUITE_P(
    Emulations, SendAttributeTest,
    ::testing::Values(
        AttributeCase{"AnsiIntensityAndForeground", Emulation::Ansi, 0x07, 0x0E, "\x1b[1;33m", 0x0E},
        AttributeCase{"AnsiIntensityOffResets", Emulation::Ansi, 0x0F, 0x07, "\x1b[0m", 0x07},
        AttributeCase{"AnsiIntensityAndBackground", Emulation::Ansi, 0x07, 0x1F, "\x1b[1;44m", 0x1F},
        AttributeCase{"AnsiSameSendsNothing", Emulation::Ansi, 0x1E, 0x1E, "", 0x1E},
        AttributeCase{"AnsiBlinkOnAlone", Emulation::Ansi, 0x0E, 0x8E, "\x1b[5m", 0x8E},
        AttributeCase{"AnsiBlinkOffResetsAndRestores", Emulation::Ansi, 0x8E, 0x0E, "\x1b[0;1;33m", 0x0E},
        AttributeCase{"AnsiIntensityOffKeepsColours", Emulation::Ansi, 0x4C, 0x44, "\x1b[0;31;41m", 0x44},
        AttributeCase{"AnsiBackgroundOnly", Emulation::Ansi, 0x1F, 0x0F, "\x1b[40m", 0x0F},
        AttributeCase{"AnsiForegroundAndBackground", Emulation::Ansi, 0x07, 0x70, "\x1b[30;47m", 0x70},
        AttributeCase{"AnsiEverythingOn", Emulation::Ansi, 0x07, 0xCE, "\x1b[1;5;33;41m", 0xCE},
        AttributeCase{"AvatarAttribute", Emulation::Avatar, 0x07, 0x0E, "\x16\x01\x0e", 0x0E},
        AttributeCase{"AvatarBlinkOnAlone", Emulation::Avatar, 0x0E, 0x8E, "\x16\x02", 0x8E},
        AttributeCase{"AvatarBlinkOffIsAPlainAttribute", Emulation::Avatar, 0x8E, 0x0E, "\x16\x01\x0e", 0x0E},
        AttributeCase{"AvatarColourAndBlink", Emulation::Avatar, 0x07, 0x9E, "\x16\x01\x1e\x16\x02", 0x9E},
        AttributeCase{"AvatarSameSendsNothing", Emulation::Avatar, 0x07, 0x07, "", 0x07},
        AttributeCase{"PlainSendsNothingAndKeepsRemote", Emulation::Plain, 0x07, 0x0C, "", 0x07}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

struct ColourCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table must not capture anything.
  void (*operation)(Door&);
  std::uint8_t before;
  std::uint8_t after;
  std::string sent;  // to an AVATAR caller
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

class ColourOperationTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ColourOperationTest, ChangesTheConsoleAttributeAndTellsTheCaller) {
  const ColourCase& c = GetParam();
  OutputDoor d(Emulation::Avatar);
  d.console().SetTextAttr(c.before);
  // Both sides start in the same attribute, so what is sent comes from the operation alone.
  d.door.terminal.remoteAttr = c.before;
  c.operation(d.door);
  EXPECT_EQ(d.textAttr(), c.after);
  EXPECT_EQ(d.remoteAttr(), c.after);
  // Kept in a variable because a second Sent() would come back empty.
  const std::string sent = d.Sent();
  EXPECT_FALSE(sent.empty());
  EXPECT_EQ(sent, c.sent);
}

// A foreground keeps the background but replaces blink: 20 is 16 + 4, so over 17h it gives 94h,
// and 7 over 9Fh gives 17h. A background keeps blink and foreground and uses only its low three
// bits, so 9 counts as 1 and 8Eh becomes 9Eh. The intensity operations change bit 08h alone, as in
// 1Eh to 16h and back.
INSTANTIATE_TEST_SUITE_P(
    Operations, ColourOperationTest,
    ::testing::Values(
        ColourCase{"ForegroundKeepsBackground", [](Door& d) { SetForeground(d, 12); }, 0x17, 0x1C, "\x16\x01\x1c"},
        ColourCase{"ForegroundClearsBlink", [](Door& d) { SetForeground(d, 7); }, 0x9F, 0x17, "\x16\x01\x17"},
        ColourCase{"ForegroundAbove15Blinks", [](Door& d) { SetForeground(d, 20); }, 0x17, 0x94,
                   "\x16\x01\x14\x16\x02"},
        ColourCase{"BackgroundKeepsBlinkAndForeground", [](Door& d) { SetBackground(d, 9); }, 0x8E, 0x9E,
                   "\x16\x01\x1e\x16\x02"},
        ColourCase{"LowIntensity", [](Door& d) { SetLowIntensity(d); }, 0x1E, 0x16, "\x16\x01\x16"},
        ColourCase{"HighIntensity", [](Door& d) { SetHighIntensity(d); }, 0x16, 0x1E, "\x16\x01\x1e"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// The door starts in 07h. White differs from it by the intensity bit only, so a lone 1 is sent,
// and the way back is a bare reset because 07h is what a reset leaves.
TEST_F(OutputTest, ForegroundAlreadySetSendsNothingAndGreyAfterWhiteIsAReset) {
  SetForeground(door, 15);
  EXPECT_EQ(d.Sent(), "\x1b[1m");
  SetForeground(door, 15);
  EXPECT_EQ(d.Sent(), "");
  SetForeground(door, 7);
  EXPECT_EQ(d.Sent(), "\x1b[0m");
}

// The remote attribute records what the caller's terminal was told, so it stays at 07h while the
// console goes to 0Ch.
TEST_F(OutputTest, ColourForAPlainCallerIsLocalOnly) {
  d.UseEmulation(Emulation::Plain);
  SetForeground(door, 12);
  EXPECT_EQ(d.textAttr(), 0x0C);
  EXPECT_EQ(d.remoteAttr(), 0x07);
  EXPECT_EQ(d.Sent(), "");
}

// The explicit SendAttribute runs with the attributes apart, 17h on the console and 07h for the
// caller, so its silence is not for want of a change.
TEST(BeforeTheStartTest, ColourBeforeTheStartIsLocalOnly) {
  DoorBeforeStart d(Emulation::Ansi);
  SetBackground(d.door, 1);
  SendAttribute(d.door);
  EXPECT_EQ(d.textAttr(), 0x17);
  EXPECT_EQ(d.remoteAttr(), 0x07);
  EXPECT_EQ(d.Sent(), "");
}

// The last row settles the precedence: a caller may have both ANSI and AVATAR switched on.
TEST(CurrentEmulationTest, AvatarWinsOverAnsi) {
  const struct {
    const char* name;
    StartedDoorBuilder caller;
    Emulation expected;
  } cases[] = {{"neither", StartedDoorBuilder().Emulation(Emulation::Plain), Emulation::Plain},
               {"ANSI", StartedDoorBuilder().Emulation(Emulation::Ansi), Emulation::Ansi},
               {"AVATAR", StartedDoorBuilder().Emulation(Emulation::Avatar), Emulation::Avatar},
               {"both", StartedDoorBuilder().AnsiAndAvatar(), Emulation::Avatar}};
  for (const auto& c : cases) {
    StartedDoor d(c.caller);
    EXPECT_EQ(CurrentEmulation(d.door), c.expected) << c.name;
  }
}

// The end position is given apart from the target because the two can differ: column 99 ends at
// 80, and a plain caller asked to go up stays on the same row.
struct MoveCase {
  const char* name;
  Emulation emulation;
  int fromColumn, fromRow;
  int column, row;
  std::string sent;
  int endColumn, endRow;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class GotoXYTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(GotoXYTest, SendsTheMoveAndMovesTheLocalCursor) {
  const MoveCase& c = GetParam();
  OutputDoor d(c.emulation);
  // Placed on the console directly, so the caller is sent nothing for it and Sent() holds the
  // tested move alone.
  d.console().GotoXY(c.fromColumn, c.fromRow);
  GotoXY(d.door, c.column, c.row);
  EXPECT_EQ(d.Sent(), c.sent);
  EXPECT_EQ(d.Cursor(), std::make_pair(c.endColumn, c.endRow));
  // A terminal where the local cursor stood is taken to the same place (the
  // plain caller's by its spaces and new lines).
  if (c.emulation != Emulation::Avatar) {
    // The reader starts from the same place and follows the bytes sent. Backspaces, spaces and new
    // lines mean the same to it, so plain cases are checked too; AVATAR codes are not ANSI and are
    // left out.
    EXPECT_TRUE(ShowsWhatTheAnsiShows(d.screen(), d.Cursor(), AnsiAt(c.fromColumn, c.fromRow) + c.sent));
  }
}

// The shortest ANSI form is sent. A left-out row or column means 1, so home takes 3 bytes and
// beats the 4 of a move two to the left. From column 10 to 1 on row 5, both the row form and nine
// to the left take 4 bytes, and the row form wins. AVATAR has 2-byte codes for one step in a
// single direction; other moves take 16h 08h, then row, then column. A plain caller going down two
// rows gets two new lines, which return to column 1, then 9 spaces to reach column 10.
INSTANTIATE_TEST_SUITE_P(
    Emulations, GotoXYTest,
    ::testing::Values(
        // Each ANSI candidate wins somewhere; ties go to the earlier one.
        MoveCase{"AnsiFull", Emulation::Ansi, 20, 10, 30, 12, "\x1b[12;30H", 30, 12},
        MoveCase{"AnsiRowOnly", Emulation::Ansi, 20, 10, 1, 12, "\x1b[12H", 1, 12},
        MoveCase{"AnsiColumnOnly", Emulation::Ansi, 20, 10, 30, 1, "\x1b[;30H", 30, 1},
        MoveCase{"AnsiHome", Emulation::Ansi, 5, 5, 1, 1, "\x1b[H", 1, 1},
        MoveCase{"AnsiHomeBeatsLeft", Emulation::Ansi, 3, 1, 1, 1, "\x1b[H", 1, 1},
        MoveCase{"AnsiDownOne", Emulation::Ansi, 5, 5, 5, 6, "\x1b[1B", 5, 6},
        MoveCase{"AnsiUp", Emulation::Ansi, 5, 20, 5, 3, "\x1b[17A", 5, 3},
        MoveCase{"AnsiRight", Emulation::Ansi, 70, 10, 75, 10, "\x1b[5C", 75, 10},
        MoveCase{"AnsiLeft", Emulation::Ansi, 70, 10, 60, 10, "\x1b[10D", 60, 10},
        MoveCase{"AnsiTieGoesToRowForm", Emulation::Ansi, 10, 5, 1, 5, "\x1b[5H", 1, 5},
        MoveCase{"AnsiColumnClamped", Emulation::Ansi, 1, 3, 99, 3, "\x1b[79C", 80, 3},
        MoveCase{"AnsiSamePlace", Emulation::Ansi, 7, 7, 7, 7, "", 7, 7},
        MoveCase{"AvatarDown", Emulation::Avatar, 5, 5, 5, 6, "\x16\x04", 5, 6},
        MoveCase{"AvatarUp", Emulation::Avatar, 5, 5, 5, 4, "\x16\x03", 5, 4},
        MoveCase{"AvatarRight", Emulation::Avatar, 5, 5, 6, 5, "\x16\x06", 6, 5},
        MoveCase{"AvatarLeft", Emulation::Avatar, 5, 5, 4, 5, "\x16\x05", 4, 5},
        MoveCase{"AvatarTwoRight", Emulation::Avatar, 5, 5, 7, 5, "\x16\x08\x05\x07", 7, 5},
        MoveCase{"AvatarDiagonal", Emulation::Avatar, 5, 5, 6, 6, "\x16\x08\x06\x06", 6, 6},
        MoveCase{"AvatarSamePlace", Emulation::Avatar, 5, 5, 5, 5, "", 5, 5},
        MoveCase{"PlainDownAndRight", Emulation::Plain, 5, 3, 10, 5, "\r\n\r\n         ", 10, 5},
        MoveCase{"PlainLeft", Emulation::Plain, 10, 5, 4, 5, "\b\b\b\b\b\b", 4, 5},
        MoveCase{"PlainUpwardsOnlySideways", Emulation::Plain, 10, 5, 3, 2, "\b\b\b\b\b\b\b", 3, 5},
        MoveCase{"PlainSamePlace", Emulation::Plain, 10, 5, 10, 5, "", 10, 5}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// The status line on one of its pages leaves the door rows 1 to 23.
TEST(StatusLineGotoXYTest, GotoXYStaysAboveTheStatusLine) {
  OutputDoor d(StartedDoorBuilder().Emulation(Emulation::Ansi).StatusLine(2));
  GotoXY(d.door, 1, 24);
  EXPECT_EQ(d.Sent(), "\x1b[23H");
  EXPECT_EQ(d.Cursor(), std::make_pair(1, 23));
  // Row 25 is held to 23, where the cursor already stands, so only the four columns to the right
  // are left to send.
  GotoXY(d.door, 5, 25);
  EXPECT_EQ(d.Sent(), "\x1b[4C");
}

// The line is there and the target differs from the start position, yet only the console moves.
TEST(BeforeTheStartTest, GotoXYBeforeTheStartMovesOnlyTheLocalCursor) {
  DoorBeforeStart d(Emulation::Ansi);
  GotoXY(d.door, 12, 7);
  EXPECT_EQ(d.Cursor(), std::make_pair(12, 7));
  EXPECT_EQ(d.Sent(), "");
}

// The plain imitation writes through the output device; with output stopped
// nothing moves, and the operation must still come back.
TEST_F(OutputTest, PlainGotoXYWithOutputStoppedReturns) {
  d.UseEmulation(Emulation::Plain);
  // The s suffix keeps the leading NUL in the string; as a plain literal it would end there and be
  // empty.
  door.terminal.stopKeys = "\0S"s;
  // The first move needs new lines and spaces, the second a backspace towards a column that does
  // not exist. A loop that waited for the cursor to arrive would never end in either case.
  GotoXY(door, 10, 5);
  GotoXY(door, 0, 1);
  EXPECT_EQ(d.Cursor(), std::make_pair(1, 1));
  EXPECT_EQ(d.Sent(), "");
}

// The backspaces are counted to the column asked for, 3 - 0 = 3, although the second already
// reaches column 1 and the third moves nothing.
TEST_F(OutputTest, PlainGotoXYToColumnZeroBacksUpToTheEdge) {
  d.UseEmulation(Emulation::Plain);
  d.console().GotoXY(3, 2);
  GotoXY(door, 0, 2);
  EXPECT_EQ(d.Sent(), "\b\b\b");
  EXPECT_EQ(d.Cursor(), std::make_pair(1, 2));
}

class ClearScreenTest : public ::testing::TestWithParam<Emulation> {
 protected:
  // The test's door, for a caller whose record has or lacks the flag that
  // asks for clear screens.
  OutputDoor& Caller(bool wantsClears) {
    // Each call builds a new door in place of the one before, so a reference from an earlier call
    // must not be used after it.
    StartedDoorBuilder caller = StartedDoorBuilder().Emulation(GetParam());
    if (wantsClears) caller.ClearScreens();
    return door_.emplace(caller);
  }

 private:
  // Empty until the test has said which flag the caller has. Held by the fixture so that the
  // reference Caller returns lasts to the end of the test.
  std::optional<OutputDoor> door_;
};

TEST_P(ClearScreenTest, WithTheFlagClearsBothScreensInCyan) {
  OutputDoor& d = Caller(true);
  DoorWrite(d.door, "some text");
  d.Sent();
  d.door.terminal.avatarInsert = true;
  ClearScreen(d.door);
  // The colon is written and wiped again by backspace, space, backspace. The colour goes out
  // before the clear in both forms, and ANSI then homes the cursor with a code of its own.
  const std::string expected = GetParam() == Emulation::Ansi ? ":\b \b\x1b[0;36m\x1b[2J\x1b[H"
                               : GetParam() == Emulation::Avatar ? ":\b \b\x16\x01\x03\x0c"
                                                                 : "";
  EXPECT_EQ(d.Sent(), expected);
  // A plain caller has no code for clearing, so even with the flag set the text stays on the local
  // screen too, and the checks below do not apply.
  if (GetParam() == Emulation::Plain) {
    EXPECT_EQ(d.RowTrimmed(1), "some text");
    return;
  }
  // What an ANSI caller was sent; AVATAR's clear is the same.
  const AnsiReading cleared = ReadAnsi("some text:\b \b\x1b[0;36m\x1b[2J\x1b[H");
  EXPECT_EQ(d.screen(), cleared.screen) << DumpScreen(d.screen());
  EXPECT_EQ(d.textAttr(), cleared.attr);
  EXPECT_EQ(d.textAttr(), 0x03);
  EXPECT_EQ(d.remoteAttr(), 0x03);
  EXPECT_EQ(d.Cursor(), std::make_pair(1, 1));
  // Insert mode was switched on before the clear; only the AVATAR codes end it.
  EXPECT_EQ(d.door.terminal.avatarInsert, GetParam() != Emulation::Avatar);
}

// The local screen keeps its text as well, so it goes on showing what the caller sees.
TEST_P(ClearScreenTest, WithoutTheFlagClearsNeitherScreen) {
  OutputDoor& d = Caller(false);
  DoorWrite(d.door, "some text");
  d.Sent();
  ClearScreen(d.door);
  EXPECT_EQ(d.Sent(), "");
  EXPECT_EQ(d.RowTrimmed(1), "some text");
}

// Before the start the caller's record, and its flag for clear screens, is
// not read yet: the sysop's screen is cleared all the same.
TEST_P(ClearScreenTest, BeforeTheStartClearsOnlyTheLocalScreen) {
  // This holds for a plain caller too, whose screens are left alone once the door has started.
  DoorBeforeStart d(GetParam());
  d.console().Write("local");
  ClearScreen(d.door);
  EXPECT_EQ(d.Sent(), "");
  EXPECT_EQ(d.screen(), Screen());
}

TEST_P(ClearScreenTest, ClearToEolClearsTheRestOfTheLine) {
  OutputDoor& d = Caller(false);
  d.console().Write(std::string(80, 'x'));
  d.console().GotoXY(75, 1);
  d.door.terminal.avatarInsert = true;
  ClearToEol(d.door);
  // From column 75 a plain caller gets 80 - 75 = 5 spaces, for columns 75 to 79, which leaves the
  // cursor at 80. The codes leave it at 75. Locally six cells are blank in each case, column 80
  // included.
  const std::string expected = GetParam() == Emulation::Ansi     ? "\x1b[K"
                               : GetParam() == Emulation::Avatar ? "\x16\x07"
                                                                 : "     ";
  EXPECT_EQ(d.Sent(), expected);
  EXPECT_EQ(d.Row(1), std::string(74, 'x') + std::string(6, ' '));
  // A plain caller's spaces stop short of column 80, where they would wrap;
  // the local screen is cleared as a terminal clears to the line's end.
  EXPECT_EQ(d.screen(), ReadAnsi(std::string(80, 'x') + AnsiAt(75, 1) + "\x1b[K").screen) << DumpScreen(d.screen());
  EXPECT_EQ(d.Cursor(), std::make_pair(GetParam() == Emulation::Plain ? 80 : 75, 1));
  EXPECT_EQ(d.door.terminal.avatarInsert, GetParam() != Emulation::Avatar);
}

// The count of spaces is 80 - 80 = 0 here, so a plain caller is sent nothing, while the codes
// still go out to clear the last cell.
TEST_P(ClearScreenTest, ClearToEolAtColumn80SendsOnlyTheCode) {
  OutputDoor& d = Caller(false);
  d.console().GotoXY(80, 4);
  ClearToEol(d.door);
  const std::string expected = GetParam() == Emulation::Ansi     ? "\x1b[K"
                               : GetParam() == Emulation::Avatar ? "\x16\x07"
                                                                 : "";
  EXPECT_EQ(d.Sent(), expected);
  EXPECT_EQ(d.Cursor(), std::make_pair(80, 4));
}

// Clearing from column 3 leaves "ab" on the console. A plain caller gets no spaces either.
TEST_P(ClearScreenTest, ClearToEolBeforeTheStartIsLocalOnly) {
  DoorBeforeStart d(GetParam());
  d.console().Write("abcdef");
  d.console().GotoXY(3, 1);
  ClearToEol(d.door);
  EXPECT_EQ(d.Sent(), "");
  EXPECT_EQ(d.RowTrimmed(1), "ab");
}

INSTANTIATE_TEST_SUITE_P(Emulations, ClearScreenTest,
                         ::testing::Values(Emulation::Plain, Emulation::Ansi, Emulation::Avatar),
                         [](const auto& rowInfo) { return std::string(EmulationName(rowInfo.param)); });

// The count is a single byte, as it is in the AVATAR run code.
struct RepeatCase {
  const char* name;
  Emulation emulation;
  char ch;
  std::uint8_t count;
  std::string sent;
};
void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

class WriteRepeatedTest : public ::testing::TestWithParam<RepeatCase> {};

// A new case needs a character other than a space, which the trimmed row would lose, and a count
// below 80, since the cursor is expected on row 1 just after the run.
TEST_P(WriteRepeatedTest, SendsTheRunAndShowsItLocally) {
  const RepeatCase& c = GetParam();
  OutputDoor d(c.emulation);
  WriteRepeated(d.door, c.ch, c.count);
  EXPECT_EQ(d.Sent(), c.sent);
  EXPECT_EQ(d.RowTrimmed(1), std::string(c.count, c.ch));
  EXPECT_EQ(d.Cursor(), std::make_pair(1 + c.count, 1));
  EXPECT_TRUE(ShowsWhatTheAnsiShows(d.screen(), d.Cursor(), std::string(c.count, c.ch)));
}

// The AVATAR run code takes 3 bytes: 19h, the character and the count. Two characters are shorter
// as text; from three on the run is sent, and 70 characters go as a count of 46h. A count of zero
// must send no code at all.
INSTANTIATE_TEST_SUITE_P(
    Emulations, WriteRepeatedTest,
    ::testing::Values(RepeatCase{"AvatarTwoAsText", Emulation::Avatar, '-', 2, "--"},
                      RepeatCase{"AvatarThreeAsRun", Emulation::Avatar, '-', 3, "\x19-\x03"},
                      RepeatCase{"AvatarLongRun", Emulation::Avatar, '=', 70, "\x19=\x46"},
                      RepeatCase{"AnsiAsText", Emulation::Ansi, '-', 3, "---"},
                      RepeatCase{"PlainAsText", Emulation::Plain, '*', 5, "*****"},
                      RepeatCase{"ZeroWritesNothing", Emulation::Avatar, '-', 0, ""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace output_test
