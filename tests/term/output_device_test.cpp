// The door output device: write statements to both screens, chunks and
// nested writes, centring, stop keys, the caller's line input and the
// device's installation. Columns and rows count from 1.
#include <gtest/gtest.h>

#include "ansi_reading.h"
#include "control/key_input.h"
#include "lifecycle/door.h"
#include "output_fixture.h"
#include "term/caller_line.h"

namespace output_test {
namespace {

TEST(DoorDeviceInstallTest, BeforeInstallingWritesReachOnlyTheConsole) {
  StartedDoor d(StartedDoorBuilder().BeforeStart());
  SetFossilPort(d.door, 0);  // a line the device would reach
  DoorWriteLine(d.door, "sysop only");
  EXPECT_EQ(d.Sent(), "");
  EXPECT_EQ(d.vp.console().screen().RowText(0).substr(0, 10), "sysop only");
  EXPECT_EQ(d.vp.console().WhereY(), 2);
}

TEST(DoorDeviceInstallTest, InstallingStopsTheCopyToStandardErrorAndRemovingRestoresIt) {
  StartedDoor d(StartedDoorBuilder().WithoutOutputDevice());
  Door& door = d.door;
  VirtualConsole& console = d.vp.console();
  console.SetMessagesToStandardError(true);
  InstallDoorDevice(door);
  EXPECT_TRUE(DoorDeviceInstalled(door));
  DoorWrite(door, "to the caller");
  EXPECT_EQ(console.StandardError(), "");
  EXPECT_EQ(d.Sent(), "to the caller");
  RemoveDoorDevice(door);
  EXPECT_FALSE(DoorDeviceInstalled(door));
  DoorWriteLine(door, "after");
  EXPECT_EQ(d.Sent(), "");
  EXPECT_EQ(console.StandardError(), "after\n");
}

TEST_F(OutputTest, AWriteReachesTheCallerAndTheLocalScreenInTheConsoleColour) {
  d.console().SetTextAttr(0x1E);
  DoorWriteLine(door, "Hello");
  DoorWrite(door, "World");
  EXPECT_EQ(d.Sent(), "Hello\r\nWorld");
  // The caller's terminal was told no colour; the local screen shows the
  // text as a terminal does in yellow on blue.
  EXPECT_TRUE(ShowsWhatTheAnsiShows(d.screen(), d.Cursor(), "\x1b[0;1;33;44mHello\r\nWorld"));
}

TEST_F(OutputTest, LongStatementsArriveWhole) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
  DoorWrite(door, text);
  EXPECT_EQ(d.Sent(), text);
  EXPECT_EQ(d.Row(1) + d.Row(2) + d.Row(3) + d.Row(4).substr(0, 60), text);
  EXPECT_TRUE(ShowsWhatTheAnsiShows(d.screen(), d.Cursor(), text));
}

// A pattern repeat writes its text as a statement of its own while the outer
// chunk is processed; that text comes out complete before the outer goes on.
TEST_F(OutputTest, ANestedWriteIsProcessedBeforeTheOuterChunkGoesOn) {
  DoorWrite(door, "ab\x16\x19\x01X\x03" "cd");
  EXPECT_EQ(d.Sent(), "abXXXcd");
  EXPECT_EQ(d.RowTrimmed(1), "abXXXcd");
  EXPECT_TRUE(ShowsWhatTheAnsiShows(d.screen(), d.Cursor(), "abXXXcd"));
}

// A poll after each chunk keeps the keyboards read while the door writes:
// neither key is left at its source, and both wait to be read, the
// sysop's first.
TEST_F(OutputTest, KeysAreReadWhileWriting) {
  d.console().QueueKeys("k");
  d.vp.link().QueueInput("r");
  DoorWrite(door, "x");
  EXPECT_FALSE(d.console().KeyPressed());
  EXPECT_EQ(d.vp.link().InputWaiting(), 0u);
  EXPECT_EQ(GetKey(door), 'k');
  EXPECT_EQ(GetKey(door), 'r');
}

struct CentringCase {
  const char* name;
  std::string statement;
  int column;        // where the statement's first character is shown
  std::string move;  // the caller's shortest way there from column 5
};
void PrintTo(const CentringCase& c, std::ostream* os) { *os << c.name; }

class CentringTest : public ::testing::TestWithParam<CentringCase> {};

// The cursor starts in column 5, so every centred line needs a move, which
// the caller gets before the line itself. A terminal standing where the
// local cursor stood is taken by the move to the centred column, and shows
// after the whole statement what the local screen shows.
TEST_P(CentringTest, MovesToWhereTheVisibleLengthIsCentred) {
  const CentringCase& c = GetParam();
  OutputDoor d;
  d.console().GotoXY(5, 4);
  DoorWrite(d.door, c.statement);
  const std::string sent = d.Sent();
  EXPECT_EQ(sent.substr(0, c.move.size()), c.move);
  EXPECT_EQ(ReadAnsi(AnsiAt(5, 4) + c.move).cursor, std::make_pair(c.column, 4));
  EXPECT_TRUE(ShowsWhatTheAnsiShows(d.screen(), d.Cursor(), AnsiAt(5, 4) + sent));
}

std::string Repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CentringTest,
    ::testing::Values(
        CentringCase{"Hello", "`C:Hello", 39, "\x1b[34C"}, CentringCase{"LowerCaseC", "`c:Hello", 39, "\x1b[34C"},
        CentringCase{"Empty", "`C:", 41, "\x1b[36C"},
        CentringCase{"EightyVisible", "`C:" + std::string(80, 'x'), 1, "\x1b[4H"},
        CentringCase{"SeventyNineVisible", "`C:" + std::string(79, 'x'), 2, "\x1b[3D"},
        CentringCase{"EightyOneVisible", "`C:" + std::string(81, 'x'), 1, "\x1b[4H"},
        CentringCase{"BackquoteCodesDoNotCount", "`C:`A1:Hi`x", 40, "\x1b[35C"},
        CentringCase{"CutAtTheLineEnd", "`C:Hi\r\nA much longer second line", 40, "\x1b[35C"},
        CentringCase{"CutAtACarriageReturn", "`C:Four\rlonger", 39, "\x1b[34C"},
        CentringCase{"InformationCodeAtTheEnd", "`C:Hi\x06", 40, "\x1b[35C"},
        // Measured on the first 128 characters only: the 41 codes leave "zz".
        CentringCase{"OnlyTheFirstChunkIsMeasured", "`C:" + Repeated("`A1", 41) + "zz" + std::string(60, 'y'), 40,
                     "\x1b[35C"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(OutputTest, TheCentringCodeCountsOnlyAtTheStartOfAStatement) {
  d.console().GotoXY(1, 2);
  DoorWrite(door, "x`C:Hello");
  const std::string later = std::string(128, 'a') + "`C:Hi";
  DoorWrite(door, later);
  // Away from the start the code is still consumed, but nothing moves.
  const std::string sent = d.Sent();
  EXPECT_EQ(sent, "xHello" + std::string(128, 'a') + "Hi");
  EXPECT_EQ(d.Row(2).substr(0, 6), "xHello");
  EXPECT_TRUE(ShowsWhatTheAnsiShows(d.screen(), d.Cursor(), AnsiAt(1, 2) + sent));
}

TEST_F(OutputTest, CentringMovesTheCallersCursorFirst) {
  d.console().GotoXY(1, 3);
  DoorWrite(door, "`C:Hello");
  EXPECT_EQ(d.Sent(), "\x1b[38CHello");
  EXPECT_TRUE(ShowsWhatTheAnsiShows(d.screen(), d.Cursor(), AnsiAt(1, 3) + "\x1b[38CHello"));
}

class StopKeysTest : public OutputTest {
 protected:
  StopKeysTest() { SetStopKeys(door, "Ss"); }
};

TEST_F(StopKeysTest, AStopKeyShowsTheCurrentByteDropsTheRestAndIsReadNext) {
  DoorWrite(door, "abc");
  d.vp.link().QueueInput("S");
  DoorWrite(door, "defgh");
  DoorWriteLine(door, "more");
  EXPECT_EQ(d.Sent(), "abcd");
  EXPECT_EQ(d.RowTrimmed(1), "abcd");
  EXPECT_TRUE(StopKeyPressed(door));
  EXPECT_EQ(WaitForStopKey(door), 'S');
  EXPECT_EQ(door.terminal.stopKeys, Text());
  EXPECT_EQ(d.vp.link().Log().back(), "purge");
  DoorWrite(door, "on again");
  EXPECT_EQ(d.Sent(), "on again");
}

// The clear screen's own write sees the stop key; the rest of the outer
// write is dropped from the next character on.
TEST(NestedWriteStopTest, AStopSeenInANestedWriteEndsTheOuterOne) {
  OutputDoor d(StartedDoorBuilder().Emulation(Emulation::Ansi).ClearScreens());
  Door& door = d.door;
  SetStopKeys(door, "Ss");
  VirtualLink& link = d.vp.link();
  link.SetPollHook([&link, queued = false]() mutable {
    if (queued || link.Unflushed().find('x') == std::string::npos) return;
    link.QueueInput("S");
    queued = true;
  });
  DoorWrite(door, "x`S:yz");
  EXPECT_EQ(d.Sent(), "x:\x1b[0;36m\x1b[2J\x1b[H");
  EXPECT_EQ(GetKey(door), 'S');
}

// Keys already waiting when a write goes out count one with each character,
// the write's own and those of the statements its codes write meanwhile, in
// the order they go out: taking them a chunk at a time shows what taking
// them one character at a time shows.
struct KeysDuringWrite {
  const char* name;
  std::string keys;  // waiting before the write
  std::string text;
  std::string shown;
};

class KeysDuringWriteTest : public ::testing::TestWithParam<KeysDuringWrite> {};

std::string SentWithKeysWaiting(bool characterAtATime) {
  OutputDoor d;
  SetStopKeys(d.door, "sS");
  d.vp.link().QueueInput(KeysDuringWriteTest::GetParam().keys);
  return characterAtATime ? d.WriteByteByByte(KeysDuringWriteTest::GetParam().text)
                          : d.Write({KeysDuringWriteTest::GetParam().text});
}

TEST_P(KeysDuringWriteTest, ChunkShowsWhatOneCharacterAtATimeShows) {
  EXPECT_EQ(SentWithKeysWaiting(false), GetParam().shown);
  EXPECT_EQ(SentWithKeysWaiting(true), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    StopKeys, KeysDuringWriteTest,
    ::testing::Values(
        KeysDuringWrite{"PlainText", "xxs", "abcdef", "abc"},
        // Seven keys for the code's seven characters; the stop key comes
        // with the first dash the code writes.
        KeysDuringWrite{"StopInTheRepeatCodesOwnWrite", "xxxxxxxs", "`D45,5:abcdef", "-"},
        // The stop key comes with the colon: the code's write is dropped.
        KeysDuringWrite{"StopWithTheCodesLastCharacter", "xxxxxxs", "`D45,5:abcdef", ""},
        KeysDuringWrite{"StopAfterTheRepeatCodesWrite", "xxxxxxxxxxxxxs", "`D45,5:abcdef", "-----ab"},
        // An AVATAR pattern repeat: six bytes, then the pattern's own write.
        KeysDuringWrite{"StopInAPatternRepeat", "xxxxxxs", "\x16\x19\x02" "ab\x03" "cd", "a"},
        KeysDuringWrite{"FewerKeysThanCharacters", "xx", "`D45,3:ab", "---ab"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// Back in front of the sysop's keys, the stop key is read next, before a
// sysop's key typed after it; from the caller's keys, that key would pass it
// (the sysop's keys go first).
TEST_F(StopKeysTest, ALocalStopKeyGoesBackToTheLocalBuffer) {
  d.console().QueueKeys("s");
  DoorWrite(door, "xyz");
  EXPECT_EQ(d.Sent(), "x");
  d.vp.link().QueueInput("r");
  d.console().QueueKeys("L");
  EXPECT_EQ(GetKey(door), 's');
  EXPECT_EQ(GetKey(door), 'L');
  EXPECT_EQ(GetKey(door), 'r');
}

TEST_F(StopKeysTest, OtherKeysAreLostAndOutputGoesOn) {
  d.vp.link().QueueInput("x\x1b[A");
  DoorWrite(door, "abcdefgh");
  EXPECT_EQ(d.Sent(), "abcdefgh");
  EXPECT_FALSE(PollKeys(door));
  EXPECT_FALSE(StopKeyPressed(door));
}

TEST_F(StopKeysTest, StopKeyPressedTakesOnlyStopKeys) {
  d.vp.link().QueueInput("q");
  EXPECT_FALSE(StopKeyPressed(door));
  EXPECT_FALSE(PollKeys(door));  // the q is gone
  d.vp.link().QueueInput("s");
  EXPECT_TRUE(StopKeyPressed(door));
  EXPECT_EQ(door.terminal.stopKeys, Text("Ss"));  // a test, not a stop
  EXPECT_EQ(GetKey(door), 's');
  EXPECT_FALSE(PollKeys(door));
}

TEST_F(OutputTest, WithoutStopKeysAnyWaitingKeyCountsAndStays) {
  EXPECT_FALSE(StopKeyPressed(door));
  d.vp.link().QueueInput("q");
  EXPECT_TRUE(StopKeyPressed(door));
  EXPECT_EQ(WaitForStopKey(door), 'q');
}

TEST_F(OutputTest, SettingStopKeysWaitsForTheCallersOutputToDrain) {
  VirtualLink& link = d.vp.link();
  link.SetDrains(false);
  // The line never drains, so only the carrier going ends the wait.
  int polls = 0;
  link.SetPollHook([&link, &polls] {
    if (++polls == 3) link.SetCarrier(false);
  });
  SetStopKeys(door, "S");
  EXPECT_FALSE(link.Carrier());
  EXPECT_EQ(door.terminal.stopKeys, Text("S"));
}

TEST(LocalStopKeysTest, InLocalModeStopKeysNeitherWaitNorPurge) {
  OutputDoor d(StartedDoorBuilder().Emulation(Emulation::Ansi).LocalCall());
  Door& door = d.door;
  VirtualLink& link = d.vp.link();
  link.SetDrains(false);
  const int pollsBefore = link.StatusPolls();
  SetStopKeys(door, "S");
  EXPECT_EQ(link.StatusPolls(), pollsBefore);
  d.console().QueueKeys("S");
  EXPECT_EQ(WaitForStopKey(door), 'S');
  for (const std::string& line : link.Log()) EXPECT_NE(line, "purge");
}

struct LineCase {
  const char* name;
  std::string callerKeys;
  std::string localKeys;
  std::string line;
  std::string echo;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ReadCallerLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadCallerLineTest, CollectsAndEchoes) {
  const LineCase& c = GetParam();
  OutputDoor d;
  d.vp.link().QueueInput(c.callerKeys);
  d.console().QueueKeys(c.localKeys);
  EXPECT_EQ(ReadCallerLine(d.door).str(), c.line);
  EXPECT_EQ(d.Sent(), c.echo);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReadCallerLineTest,
    ::testing::Values(
        LineCase{"Plain", "Leeds\r", "", "Leeds", "Leeds\r\n"},
        LineCase{"Backspace", "ab\bc\r", "", "ac", "ab\b \bc\r\n"},
        LineCase{"BackspaceOnAnEmptyLine", "\b\bx\r", "", "x", "x\r\n"},
        // Most terminals send DEL for Backspace; the key table makes it the
        // Del key, which rubs out too (there is no cursor to delete under).
        LineCase{"DelFromTheCaller", "ab\x7f" "c\r", "", "ac", "ab\b \bc\r\n"},
        LineCase{"LocalDelKey", "", "ab\0Sc\r"s, "ac", "ab\b \bc\r\n"},
        LineCase{"DelOnAnEmptyLine", "\x7fx\r", "", "x", "x\r\n"},
        // Doubled in the echo, so it shows as one instead of starting an inline code.
        LineCase{"Backquote", "a`b\r", "", "a`b", "a`b\r\n"},
        LineCase{"CallersCursorKey", "a\x1b[Ab\r", "", "ab", "ab\r\n"},
        LineCase{"LocalExtendedKey", "", "a\0Hb\r"s, "ab", "ab\r\n"},
        LineCase{"ControlCharacters", "", "a\x02\x09\x0b\x1f" "b\r", "ab", "ab\r\n"},
        LineCase{"EmptyLine", "\r", "", "", "\r\n"},
        LineCase{"At126FurtherCharactersAreIgnored", std::string(130, 'x') + "\bz\r", "",
                 std::string(125, 'x') + "z", std::string(126, 'x') + "\b \bz\r\n"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(OutputTest, TheEchoShowsOnTheLocalScreen) {
  d.vp.link().QueueInput("Yes\r");
  ReadCallerLine(door);
  EXPECT_EQ(d.RowTrimmed(1), "Yes");
  EXPECT_EQ(d.Cursor(), std::make_pair(1, 2));
}

}  // namespace
}  // namespace output_test
