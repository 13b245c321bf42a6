// The sysop's hot keys, pressed at the local keyboard of a started remote
// call: each default routine's effect with the hot keys on, and the same
// keys reaching the application as plain extended keys with them off.
#include "lifecycle/door.h"
#include "control/hot_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/key_input.h"
#include "control/run_command_fixture.h"
#include "control/status_line.h"
#include "control/time_watch.h"
#include "texts/language.h"
#include "util/unwind_to_exit.h"

namespace control_test {
namespace {

using Words = std::vector<std::string>;

// The string is built by length because a literal starting with NUL would convert to an empty
// string. Ext(72) is the two bytes 0 and 72, the pair in which the console gives an extended key.
std::string Ext(std::uint8_t code) { return std::string(1, '\0') + static_cast<char>(code); }

// The second byte of each key's pair. The Alt-function keys must stay consecutive, since tests
// reach Alt-Fn as kAltF1 + n - 1; Alt-F3 is 104 + 2 = 106.
constexpr std::uint8_t kAltQ = 16, kAltO = 24, kAltS = 31, kAltG = 34, kAltH = 35, kAltJ = 36, kAltL = 38,
                       kAltN = 49, kUp = 72, kDown = 80, kAltF1 = 104, kAltF10 = 113, kAltC = 46, kAltE = 18;

// What a test's installation has besides the fixture's own: the caller's
// speed (0 is a local call), more of the caller's record and of the BBS's
// configuration.
struct SysopCall {
  std::uint16_t baud = 9600;
  // Applied after baud, so a record function that sets the speed itself wins. Left null, it is
  // skipped.
  std::function<void(ExitInfoRecord&)> record = nullptr;
  std::function<void(ConfigImage&)> config = nullptr;
};

class SysopKeyTest : public RunCommandTest {
 protected:
  // Everything in the installation is set before Start(), so the door comes up with it. The text
  // directory is set after the test's own config function and overrides it. The first watch only
  // notes the tick count, so it is run here, and what start-up sent is thrown away to leave each
  // test only the output of its key.
  explicit SysopKeyTest(const SysopCall& call = {}) {
    inst.exitInfo.set(exitinfo::baudRate, call.baud);
    if (call.record) call.record(inst.exitInfo);
    if (call.config) call.config(inst.config);
    inst.config.set(config::textFilesDir, Text(inst.dir / "TEXT/"));
    inst.dir.MakeDir("TEXT");
    process.SetEnv("COMSPEC", "/bin/sh");
    Start();
    TimeWatch(door);
    link.TakeSent();
  }

  // The sysop presses the key; one poll takes it.
  void Press(std::uint8_t code) {
    // Both bytes are queued before the poll, which takes the pair as one key. A routine that has a
    // prompt runs inside that same poll.
    console.QueueKeys(Ext(code));
    PollKeys(door);
  }
  // Pressing a key that must end the call; its exit code.
  int PressEnding(std::uint8_t code) {
    // The second poll is for keys that only bring the end about: Alt-H drops the line, and a later
    // watch has to notice the lost carrier. The end may come in either poll, but a run-time error
    // fails the test.
    try {
      Press(code);
      PollKeys(door);
    } catch (const DoorEnded& ended) {
      EXPECT_FALSE(ended.isRunTimeError);
      return ended.exitCode;
    }
    ADD_FAILURE() << "the call went on";
    return -1;
  }
  bool LinkDid(const std::string& operation) const {
    return std::find(link.Log().begin(), link.Log().end(), operation) != link.Log().end();
  }
  // Read from the live exit record at each call. Unless a test changes the record, the call starts
  // with 60 minutes left and 5 used.
  std::uint16_t TimeLeft() { return x().get(exitinfo::timeLimit); }
  std::int16_t Elapsed() { return x().get(exitinfo::user::elapsed); }
};

// With the hot keys off, as the listings application leaves them, every
// key of the default table is only a key.
class SysopKeysOffTest : public SysopKeyTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(SysopKeysOffTest, TheKeyReachesTheApplication) {
  // Switched off only now, since the fixture starts the door with the hot keys on.
  door.keys.hotKeysEnabled = false;
  Press(GetParam());
  // The pair comes out NUL first, then the code, just as it was queued.
  EXPECT_EQ(GetKey(door), 0);
  EXPECT_EQ(GetKey(door), GetParam());
  // Minutes still at 60 and 5 show that Up, Down and Alt-L did not run their routines.
  EXPECT_EQ(TimeLeft(), 60);
  EXPECT_EQ(Elapsed(), 5);
  EXPECT_FALSE(x().get(exitinfo::sysopNext));
  EXPECT_TRUE(link.Log().empty()) << "no hang-up, no purge";
  EXPECT_EQ(link.TakeSent(), "");
  EXPECT_TRUE(process.runs().empty());
}

INSTANTIATE_TEST_SUITE_P(DefaultTable, SysopKeysOffTest,
                         ::testing::Values(kAltQ, kAltO, kAltS, kAltG, kAltH, kAltJ, kAltL, kAltN, kUp, kDown,
                                           kAltF1, kAltF10));

// Alt-C and Alt-E are named on the help page but have no routine.
TEST_F(SysopKeyTest, ChatAndEditKeysReachTheApplicationEvenWithHotKeysOn) {
  // Reading both bytes back empties the buffer before the next key is pressed.
  for (std::uint8_t code : {kAltC, kAltE}) {
    Press(code);
    EXPECT_EQ(GetKey(door), 0);
    EXPECT_EQ(GetKey(door), code);
  }
}

TEST_F(SysopKeyTest, QuitEndsTheCall) { EXPECT_EQ(PressEnding(kAltQ), 0); }

TEST_F(SysopKeyTest, HangUpDropsTheLineAndTheWatchEndsTheCall) {
  EXPECT_EQ(PressEnding(kAltH), 0);
  EXPECT_TRUE(LinkDid("dtr 0"));
  EXPECT_NE(inst.Log().find("Carrier lost."), std::string::npos);
}

class LocalCallSysopKeyTest : public SysopKeyTest {
 protected:
  // Only the speed is named; the record and config functions keep their null defaults and are
  // skipped.
  LocalCallSysopKeyTest() : SysopKeyTest({.baud = 0}) {}
};

// With no line to drop, the routine must end the call itself, without touching DTR.
TEST_F(LocalCallSysopKeyTest, HangUpOfALocalCallEndsItAtOnce) {
  EXPECT_EQ(PressEnding(kAltH), 0);
  EXPECT_FALSE(LinkDid("dtr 0"));
}

TEST_F(SysopKeyTest, NextOnTogglesTheFlagAndItsMarker) {
  Press(kAltN);
  EXPECT_TRUE(x().get(exitinfo::sysopNext));
  // The marker takes columns 38 to 41 of the bottom row, counted from 0; switching it off must
  // overwrite those four cells with blanks.
  EXPECT_EQ(console.screen().RowText(24).substr(38, 4), "[SN]");
  Press(kAltN);
  EXPECT_FALSE(x().get(exitinfo::sysopNext));
  EXPECT_EQ(console.screen().RowText(24).substr(38, 4), "    ");
}

TEST_F(SysopKeyTest, UpGivesAMinute) {
  // The minute moves from used to left, 60 and 5 becoming 61 and 4, so the sum stays 65.
  Press(kUp);
  EXPECT_EQ(TimeLeft(), 61);
  EXPECT_EQ(Elapsed(), 4);
  EXPECT_EQ(console.screen().RowText(24).substr(16, 16), "Time: 61 mins   ");
}

TEST_F(SysopKeyTest, UpWithTheStatusLineFrozenStillGivesTheMinute) {
  // Page 10 leaves the bottom row blank, so a time field drawn by Up in spite of the freeze would
  // show in the last check.
  ShowStatusPage(door, 10);
  door.watch.statusFrozen = true;
  Press(kUp);
  EXPECT_EQ(TimeLeft(), 61);
  EXPECT_EQ(x().get(exitinfo::statusLine), 10);
  EXPECT_EQ(console.screen().RowText(24), std::string(80, ' '));
}

TEST_F(SysopKeyTest, UpGivesBackAMinuteToACallerWithNoneLeft) {
  x().set(exitinfo::timeLimit, 0);
  Press(kUp);
  EXPECT_EQ(TimeLeft(), 1);
  // An end for lack of time would throw DoorEnded here and fail the test.
  PollKeys(door);  // the call goes on
}

TEST_F(SysopKeyTest, DownTakesAMinuteAsTheClockWould) {
  Press(kDown);
  EXPECT_EQ(TimeLeft(), 59);
  EXPECT_EQ(Elapsed(), 6);
  // The count of ticks within the minute stands at 0, so the next minute is counted in full.
  EXPECT_EQ(door.watch.minuteTicks, 0);
}

class OneMinuteLeftTest : public SysopKeyTest {
 protected:
  // With one minute left, a single Down takes the time to 0.
  OneMinuteLeftTest() : SysopKeyTest({.record = [](ExitInfoRecord& x) { x.set(exitinfo::timeLimit, 1); }}) {}
};

TEST_F(OneMinuteLeftTest, DownWithOneMinuteLeftEndsTheCall) {
  EXPECT_EQ(PressEnding(kDown), 0);
  EXPECT_EQ(TimeLeft(), 0);
  EXPECT_NE(link.TakeSent().find("Sorry, daily time limit exceeded -- call back tomorrow."), std::string::npos);
}

TEST_F(SysopKeyTest, NoiseSendsFiftyOneCharactersWithoutTheSkippedOnes) {
  for (int press = 0; press < 20; ++press) {
    clock.AdvanceTicks(1);  // another seed each time
    // Called directly, not through a key press, so nothing but the noise reaches the line. The
    // length must be 51 every time: a skipped character may not shorten the output.
    NoiseKey(door);
    const std::string sent = link.TakeSent();
    EXPECT_EQ(sent.size(), 51u);
    for (char skipped : std::initializer_list<char>{1, 6, 11, 12, 17, 19, 22, 23, 24, 25, 26, 96})
      EXPECT_EQ(sent.find(skipped), std::string::npos) << int(skipped);
  }
}

TEST_F(SysopKeyTest, AltGRunsTheNoise) {
  Press(kAltG);
  EXPECT_EQ(link.TakeSent().size(), 51u);
}

TEST_F(SysopKeyTest, AltORunsThePagingPrompt) {
  // The answer is queued along with the hot key because the prompt reads it inside the same poll;
  // queued afterwards, it would come too late for the waiting routine.
  console.QueueKeys(Ext(kAltO) + "o");
  PollKeys(door);
  EXPECT_EQ(inst.dir.Read("RA/PageStat.RA"), "2\r\n");
}

TEST_F(SysopKeyTest, AltSRunsTheSecurityPrompt) {
  console.QueueKeys(Ext(kAltS) + "5\r");
  PollKeys(door);
  EXPECT_EQ(x().get(exitinfo::user::security), 5);
}

class LockOutTest : public SysopKeyTest {
 protected:
  // Both values start above 0, so the zeros checked after the lockout are real changes.
  LockOutTest()
      : SysopKeyTest({.record = [](ExitInfoRecord& x) {
          x.set(exitinfo::timeLimit, 30);
          x.set(exitinfo::user::security, 100);
        }}) {}
};

TEST_F(LockOutTest, LocksTheCallerOutAndHangsUp) {
  EXPECT_EQ(PressEnding(kAltL), 0);
  EXPECT_EQ(x().get(exitinfo::user::security), 0);
  EXPECT_EQ(TimeLeft(), 0);
  // The 30 minutes taken away are booked as used: 5 + 30 = 35.
  EXPECT_EQ(Elapsed(), 35);
  EXPECT_NE(inst.Log().find("User disconnected after lockout message."), std::string::npos);
  EXPECT_NE(link.TakeSent().find("Sorry, but your access to this system has been suspended by the sysop."),
            std::string::npos)
      << "text 37 without a LockOut file";
  // Both entries must exist before their places are compared, since a missing one would give the
  // end of the log. The purge has to come before DTR drops.
  ASSERT_TRUE(LinkDid("purge"));
  ASSERT_TRUE(LinkDid("dtr 0"));
  const auto purge = std::find(link.Log().begin(), link.Log().end(), "purge");
  const auto hangUp = std::find(link.Log().begin(), link.Log().end(), "dtr 0");
  EXPECT_LT(purge, hangUp);
}

TEST_F(LockOutTest, ShowsTheLockOutFileInsteadOfTheText) {
  // The file is looked for in the door's own directory and takes the place of text 37 altogether.
  inst.dir.Write("DOOR/LockOut.ASC", "Go away.\r\n");
  EXPECT_EQ(PressEnding(kAltL), 0);
  const std::string sent = link.TakeSent();
  EXPECT_NE(sent.find("Go away."), std::string::npos);
  EXPECT_EQ(sent.find("Sorry, but your access"), std::string::npos);
}

TEST_F(SysopKeyTest, ShellRunsTheInterpreterAndPutsTheScreenBack) {
  // GotoXY counts from 1 and RowText from 0, so this line is RowText(2) below.
  console.GotoXY(1, 3);
  console.Write("the door's screen");
  const Screen before = console.screen();
  bool clearedForTheShell = false;
  // Stands in for the shell and looks at the screen while it would be running, the only moment at
  // which the clearing can be seen.
  process.program = [&](const Words&) {
    clearedForTheShell = console.screen().RowText(2) == std::string(80, ' ');
    return 0;
  };
  Press(kAltJ);
  ASSERT_EQ(process.runs().size(), 1u);
  EXPECT_EQ(process.runs().back(), Words{"/bin/sh"});
  EXPECT_TRUE(clearedForTheShell);
  EXPECT_EQ(console.screen().RowText(2), before.RowText(2));
  EXPECT_EQ(console.screen().RowText(24), before.RowText(24)) << "the status line drawn again";
  EXPECT_EQ(x().get(exitinfo::statusLine), 1);
}

// A BBS that swaps itself out for a shell.
class SwapForShellTest : public SysopKeyTest {
 protected:
  SwapForShellTest() : SysopKeyTest({.config = [](ConfigImage& c) { c.set(config::swapForShell, true); }}) {}
};

TEST_F(SwapForShellTest, ShellAsksForTheSwapWhenTheBbsSwapsForShells) {
  std::vector<std::string> swapped;
  // The hook's lambda captures nothing, so it reaches this test's vector through a static pointer,
  // set anew on each run.
  static std::vector<std::string>* record;
  record = &swapped;
  door.programs.swapRunHook = [](DoorControl& d) { record->push_back(d.programs.swapRunProgram.str()); };
  Press(kAltJ);
  EXPECT_EQ(swapped, Words{"/bin/sh"});
  // The hook takes the place of the ordinary run, so the process must see no program.
  EXPECT_TRUE(process.runs().empty());
}

struct SysopCommandCase {
  const char* name;
  const char* command;
  Words run;  // nothing when no program is run
};
void PrintTo(const SysopCommandCase& c, std::ostream* os) { *os << c.name; }

// The sysop's commands as the BBS's configuration has them, by Alt-function key.
std::function<void(ConfigImage&)> SysopCommands(std::vector<std::pair<int, std::string>> commands) {
  // The list is moved into the returned function because that is called only later, from the
  // fixture's constructor. Numbers count from 1: 1 is Alt-F1 and 10 is Alt-F10.
  return [commands = std::move(commands)](ConfigImage& c) {
    for (const auto& [n, command] : commands) c.set(config::sysopCommand(n), Text(command));
  };
}

class SysopCommandTest : public SysopKeyTest, public ::testing::WithParamInterface<SysopCommandCase> {
 protected:
  // GoogleTest sets the parameter before it builds the fixture, so GetParam() can be used here.
  // The command goes on Alt-F3, the key the test presses.
  SysopCommandTest() : SysopKeyTest({.config = SysopCommands({{3, GetParam().command}})}) {}
};

TEST_P(SysopCommandTest, RunsOnlyARealCommand) {
  Press(kAltF1 + 2);
  if (GetParam().run.empty()) {
    EXPECT_TRUE(process.runs().empty());
  } else {
    ASSERT_EQ(process.runs().size(), 1u);
    EXPECT_EQ(process.runs().back(), GetParam().run);
  }
}

// Blank commands and those starting with "?" or "#" run no program. In the last row the outer
// blanks go, *N becomes 2, *F becomes Ann, and the rest is split into words.
INSTANTIATE_TEST_SUITE_P(Commands, SysopCommandTest,
                         ::testing::Values(SysopCommandCase{"Empty", "", {}}, SysopCommandCase{"Blank", "   ", {}},
                                           SysopCommandCase{"Question", "?help", {}},
                                           SysopCommandCase{"Display", "#NEWS", {}},
                                           SysopCommandCase{"Program", "  editor *N *F ", {"editor", "2", "Ann"}}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

class TenSysopCommandsTest : public SysopKeyTest {
 protected:
  TenSysopCommandsTest()
      : SysopKeyTest({.config = SysopCommands({{1, "cmd1"},
                                                   {2, "cmd2"},
                                                   {3, "cmd3"},
                                                   {4, "cmd4"},
                                                   {5, "cmd5"},
                                                   {6, "cmd6"},
                                                   {7, "cmd7"},
                                                   {8, "cmd8"},
                                                   {9, "cmd9"},
                                                   {10, "cmd10"}})}) {}
};

TEST_F(TenSysopCommandsTest, EachAltFunctionKeyRunsItsOwnCommand) {
  // The last key is pressed before the first, so the runs match only if each key picks its command
  // by its own number, not by the order of pressing.
  Press(kAltF10);
  Press(kAltF1);
  ASSERT_EQ(process.runs().size(), 2u);
  EXPECT_EQ(process.runs()[0], Words{"cmd10"});
  EXPECT_EQ(process.runs()[1], Words{"cmd1"});
}

class ProgramCommandTest : public SysopKeyTest {
 protected:
  ProgramCommandTest() : SysopKeyTest({.config = SysopCommands({{1, "prog"}})}) {}
};

TEST_F(ProgramCommandTest, ACommandLineAnnouncesItself) {
  Press(kAltF1);
  // The expected words are looked up by number, so the test holds whatever the language file says.
  EXPECT_NE(link.TakeSent().find(GetText(door, 473).str()), std::string::npos);
}

class DisplayCommandTest : public SysopKeyTest {
 protected:
  DisplayCommandTest() : SysopKeyTest({.config = SysopCommands({{2, "#NEWS"}})}) {}
};

TEST_F(DisplayCommandTest, ADisplayCommandShowsTheFileAndTheCallerCanStopIt) {
  std::string lines;
  for (int i = 0; i < 10; ++i) lines += "news line " + std::to_string(i) + "\r\n";
  // Written to the directory that the fixture's constructor set for texts; "#NEWS" finds it there
  // as NEWS.ASC.
  inst.dir.Write("TEXT/NEWS.ASC", lines);
  Press(kAltF1 + 1);
  EXPECT_NE(link.TakeSent().find("news line 9"), std::string::npos);
  // The s is already waiting when the second display starts, so the last line must never go out.
  // The first TakeSent emptied the record, so only the second display is searched.
  link.QueueInput("s");
  Press(kAltF1 + 1);
  EXPECT_EQ(link.TakeSent().find("news line 9"), std::string::npos) << "stopped by s";
}

}  // namespace
}  // namespace control_test
