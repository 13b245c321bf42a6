// RunCommand on the virtual platform: the metacharacters, the split into
// program and words, and the steps around the program (record written and
// read back, line released and taken back, clock stopped, status line off).
#include "lifecycle/door.h"
#include "control/run_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "control/key_input.h"
#include "call/bbs_detection.h"
#include "control/run_command_fixture.h"
#include "control/status_line.h"
#include "control/time_watch.h"
#include "lifecycle/door32_fixture.h"
#include "term/caller_line.h"
#include "util/unwind_to_exit.h"

namespace control_test {
namespace {

using Words = std::vector<std::string>;

// The call the metacharacters describe, as the door's start-up takes it
// from the installation: node 2's caller on COM1 at 9600, with ANSI, unless
// a test names another port and speed.
class MetacharacterTest : public RunCommandTest {
 protected:
  // Each argument has to reach the files before Start writes them and the door reads them, so a
  // test that needs another caller, port or speed passes it through a derived fixture's
  // constructor; changing inst in the test body would come too late.
  explicit MetacharacterTest(std::string_view port = "COM1", std::uint16_t baud = 9600,
                             const std::function<void(ExitInfoRecord&)>& record = nullptr) {
    inst.exitInfo.set(exitinfo::baudRate, baud);
    if (record) record(inst.exitInfo);
    process.SetEnv("COMSPEC", "C:\\COMMAND.COM");
    Start(port);
  }
  // Hands the same options to every call in a test, so what one line asks for is still noted when
  // the next is expanded.
  Text Expand(const Text& line) { return ExpandMetacharacters(door, line, options); }
  CommandOptions options;
};

// The name becomes part of the test's name, so it must be unique in the list and hold only letters
// and digits.
struct ExpansionCase {
  const char* name;
  const char* line;
  const char* expanded;
};
void PrintTo(const ExpansionCase& c, std::ostream* os) { *os << c.name; }

class ExpansionTest : public MetacharacterTest, public ::testing::WithParamInterface<ExpansionCase> {};

TEST_P(ExpansionTest, ReplacesEachMetacharacter) { EXPECT_EQ(Expand(GetParam().line).str(), GetParam().expanded); }

// The expected values come from the fixtures: 9600 and node 2, attribute 0x08 for *G, COM1 for *P,
// record 17 and 60 minutes. In "**B" the first asterisk is followed by another one, which makes no
// metacharacter, so it stays as text and the second starts *B, giving "*9600". In "a*H*M*#b" all
// three are taken out without leaving a blank, giving "ab".
INSTANTIATE_TEST_SUITE_P(
    Lines, ExpansionTest,
    ::testing::Values(ExpansionCase{"SpeedAndNode", "DOOR.EXE *B *N", "DOOR.EXE 9600 2"},
                      ExpansionCase{"FirstAndLastName", "*F|*L", "Ann|Lee"},
                      ExpansionCase{"LowerCaseLetters", "*f|*l|*b|*n", "Ann|Lee|9600|2"},
                      ExpansionCase{"AnsiPortRecordTime", "*G,*P,*R,*T", "1,1,17,60"},
                      ExpansionCase{"Interpreter", "*C /c dir", "C:\\COMMAND.COM /c dir"},
                      ExpansionCase{"NotMetacharacters", "*U *X *", "*U *X *"},
                      ExpansionCase{"AsteriskBeforeOne", "**B", "*9600"},
                      ExpansionCase{"EffectsOnly", "a*H*M*#b", "ab"},
                      ExpansionCase{"Ignored", "*!*0*1*A*D.", "."},
                      ExpansionCase{"Empty", "", ""}, ExpansionCase{"LoneAsterisk", "*", "*"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(MetacharacterTest, EffectsAreNotedAndDefaultsKept) {
  // A line with only a text metacharacter must leave the options as they were built; keepWantChat
  // is the one that starts out true, and *# turns it off.
  Expand("prog *B");
  EXPECT_FALSE(options.keepPort);
  EXPECT_FALSE(options.swapRequested);
  EXPECT_TRUE(options.keepWantChat);
  Expand("prog *h*m*#");
  EXPECT_TRUE(options.keepPort);
  EXPECT_TRUE(options.swapRequested);
  EXPECT_FALSE(options.keepWantChat);
}

// A caller whose name is itself metacharacters.
class MetacharacterNameTest : public MetacharacterTest {
 protected:
  // The name splits at its blank into first name "*B" and last name "*N". Scanning the result a
  // second time would give "9600/2".
  MetacharacterNameTest()
      : MetacharacterTest("COM1", 9600, [](ExitInfoRecord& x) { x.set(exitinfo::user::name, "*B *N"); }) {}
};

TEST_F(MetacharacterNameTest, InsertedTextIsNotScannedAgain) {
  EXPECT_EQ(Expand("*F/*L").str(), "*B/*N");
}

class OneWordNameTest : public MetacharacterTest {
 protected:
  OneWordNameTest() : MetacharacterTest("COM1", 9600, [](ExitInfoRecord& x) { x.set(exitinfo::user::name, "Cher"); }) {}
};

TEST_F(OneWordNameTest, AOneWordNameIsBothNames) {
  EXPECT_EQ(Expand("*F *L").str(), "Cher Cher");
}

TEST_F(MetacharacterTest, EachTextIsCutTo40Characters) {
  // The fortieth character falls inside "the", so the path ends in "/for/th". The limit holds for
  // the inserted text and not for the line, which is why " x" still follows it.
  const std::string longPath = "/opt/a-rather-long-directory-name/for/the/interpreter";
  process.SetEnv("COMSPEC", longPath);
  EXPECT_EQ(Expand("*C x").str(), longPath.substr(0, 40) + " x");
}

TEST_F(MetacharacterTest, TheInterpreterFallsBackToShellThenBinSh) {
  // The fixture's constructor has set COMSPEC, so it must be removed before SHELL can show; with
  // both gone, the fixed path is left.
  process.UnsetEnv("COMSPEC");
  process.SetEnv("SHELL", "/bin/bash");
  EXPECT_EQ(Expand("*C").str(), "/bin/bash");
  process.UnsetEnv("SHELL");
  EXPECT_EQ(Expand("*C").str(), "/bin/sh");
}

class NegativeRecordNumberTest : public MetacharacterTest {
 protected:
  // The record number is signed; read as an unsigned 16-bit value, -3 would come out as 65533.
  NegativeRecordNumberTest()
      : MetacharacterTest("COM1", 9600, [](ExitInfoRecord& x) { x.set(exitinfo::userRecord, -3); }) {}
};

TEST_F(NegativeRecordNumberTest, ANegativeRecordNumberKeepsItsSign) {
  EXPECT_EQ(Expand("*R").str(), "-3");
}

class LocalCallMetacharacterTest : public MetacharacterTest {
 protected:
  LocalCallMetacharacterTest() : MetacharacterTest("COM0", 0) {}
};

TEST_F(LocalCallMetacharacterTest, ALocalCallHasSpeedAndPortZero) {
  EXPECT_EQ(Expand("*B *P").str(), "0 0");
}

struct SplitCase {
  const char* line;
  const char* program;
  const char* parameters;
  Words words;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << testing::PrintToString(c.line); }

// Needs no door: both functions work on the text alone.
class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, ProgramThenParametersThenWords) {
  const CommandParts parts = SplitCommand(GetParam().line);
  EXPECT_EQ(parts.program.str(), GetParam().program);
  EXPECT_EQ(parts.parameters.str(), GetParam().parameters);
  EXPECT_EQ(CommandArguments(parts), GetParam().words);
}

// In "   prog  a \t b " the leading blanks go and one blank after the program is used up as the
// separator, so the parameters keep the second one: " a \t b ". Splitting into words then drops
// all blanks and tabs. An empty line gives no words at all, not one empty word, and shell syntax
// is left as ordinary characters.
INSTANTIATE_TEST_SUITE_P(Lines, SplitTest,
                         ::testing::Values(SplitCase{"prog a b", "prog", "a b", {"prog", "a", "b"}},
                                           SplitCase{"   prog  a \t b ", "prog", " a \t b ", {"prog", "a", "b"}},
                                           SplitCase{"prog", "prog", "", {"prog"}},
                                           SplitCase{"prog ", "prog", "", {"prog"}},
                                           SplitCase{"", "", "", {}},
                                           SplitCase{"x;y $(z) `w`", "x;y", "$(z) `w`", {"x;y", "$(z)", "`w`"}}));

// A started remote call on COM1.
class RunTest : public RunCommandTest {
 protected:
  // Start empties the link's log once the door is up, so the logs compared below hold only what
  // RunCommand did.
  RunTest() {
    process.SetEnv("COMSPEC", "/bin/sh");
    Start();
  }
  // Needs at least one run: back() on an empty list is undefined, so a test that may have run
  // nothing checks the size first.
  const Words& LastRun() const { return process.runs().back(); }
};

TEST_F(RunTest, TheInterpreterAloneHasNoParameters) {
  RunCommand(door, "*C");
  ASSERT_EQ(process.runs().size(), 1u);
  EXPECT_EQ(LastRun(), Words{"/bin/sh"});
}

TEST_F(RunTest, RunsTheExpandedProgramInTheStartDirectory) {
  // Begins in a directory other than the node's, so that both the change to the start directory
  // and the return from it can be seen.
  process.SetCurrentDir(inst.RaDir());
  RunCommand(door, "prog *B *N");
  ASSERT_EQ(process.runs().size(), 1u);
  EXPECT_EQ(LastRun(), (Words{"prog", "9600", "2"}));
  EXPECT_EQ(process.runDirs().back(), inst.NodeDir());
  EXPECT_EQ(process.CurrentDir(), inst.RaDir()) << "the directory before is taken back";
}

// What the program finds while it runs: the record on disk with the current
// time and page, no status line, the terminal handed over, the clock stopped
// and the caller's line released.
TEST_F(RunTest, TheProgramFindsTheDoorSuspended) {
  // Changed only in memory; the file still says 60 from Start, so finding 33 there proves that the
  // record was written before the program ran.
  x().set(exitinfo::timeLimit, 33);
  // The expectations sit inside the program's routine and would pass unnoticed if it were never
  // called.
  bool checked = false;
  process.program = [&](const Words&) {
    EXPECT_EQ(OnDisk().get(exitinfo::timeLimit), 33);
    // The file carries the real page, 1, while the door's own copy holds 10 for as long as the
    // line is off; the 10 must not reach the program.
    EXPECT_EQ(OnDisk().get(exitinfo::statusLine), 1);
    EXPECT_EQ(x().get(exitinfo::statusLine), 10);
    EXPECT_EQ(console.screen().RowText(24), std::string(80, ' '));
    EXPECT_TRUE(console.Suspended());
    EXPECT_TRUE(door.watch.timeFrozen);
    // Only the release may be logged at this point; the "init 0" that takes the line back has to
    // come after the program.
    EXPECT_EQ(link.Log(), Words{"deinit"});
    checked = true;
    return 0;
  };
  RunCommand(door, "prog");
  EXPECT_TRUE(checked);
  EXPECT_FALSE(console.Suspended());
  EXPECT_EQ(console.Suspends(), 1);
  EXPECT_FALSE(door.watch.timeFrozen);
  EXPECT_EQ(link.Log(), (Words{"deinit", "init 0"}));
  EXPECT_EQ(x().get(exitinfo::statusLine), 1);
  EXPECT_EQ(console.screen().RowText(24).substr(0, 9), "Security:") << "page 1 drawn again";
}

// A command line stored by a BBS set up under DOS names its program by a
// DOS path; the program is found through the drive mapping, in any case.
TEST_F(RunTest, AProgramNamedByADosPathIsFoundOnItsDrive) {
  process.SetEnv("RA_DRIVE_C", inst.dir.path());
  // The name on disk is in capitals and the command's in small letters, and the program must be
  // run under the name on disk. An empty file is enough, since the virtual process starts nothing.
  inst.dir.Write("TOOLS/EDIT.EXE", "");
  RunCommand(door, "c:\\tools\\edit.exe *N");
  ASSERT_EQ(process.runs().size(), 1u);
  EXPECT_EQ(LastRun(), (Words{inst.dir / "TOOLS/EDIT.EXE", "2"}));
}

TEST_F(RunTest, AHostNameIsLeftForThePathSearch) {
  RunCommand(door, "editor");
  EXPECT_EQ(LastRun(), Words{"editor"});
}

TEST_F(RunTest, KeepingTheLineStillTakesItBackAfterwards) {
  // *H stands directly against the name and leaves no text, so the program is still "prog".
  // Without a release there is no "deinit" in the log, yet the "init 0" remains.
  RunCommand(door, "prog*H");
  EXPECT_EQ(LastRun(), Words{"prog"});
  EXPECT_EQ(link.Log(), Words{"init 0"});
}

TEST_F(RunTest, AFrozenClockStaysFrozen) {
  // RunCommand stops the clock itself, so it has to put back the state it found; simply starting
  // the clock afterwards would undo a stop made by the door.
  door.watch.timeFrozen = true;
  RunCommand(door, "prog");
  EXPECT_TRUE(door.watch.timeFrozen);
}

TEST_F(RunTest, WhatTheProgramChangesInTheRecordIsTakenOver) {
  process.program = [&](const Words&) {
    ChangeOnDisk([](ExitInfoRecord& r) {
      r.set(exitinfo::timeLimit, 120);
      r.set(exitinfo::user::security, 250);
    });
    return 0;
  };
  RunCommand(door, "prog");
  EXPECT_EQ(x().get(exitinfo::timeLimit), 120);
  EXPECT_EQ(x().get(exitinfo::user::security), 250);
}

struct WantChatCase {
  const char* line;
  bool leftOnDisk;  // the flag as the program leaves it
  bool after;
};
void PrintTo(const WantChatCase& c, std::ostream* os) { *os << testing::PrintToString(c.line); }

class WantChatTest : public RunTest, public ::testing::WithParamInterface<WantChatCase> {};

TEST_P(WantChatTest, ClearedOnlyByTheMetacharacter) {
  // The flag is set in memory before each run, so a false afterwards comes either from *# or from
  // the file the program left.
  x().set(exitinfo::wantChat, true);
  process.program = [&](const Words&) {
    ChangeOnDisk([&](ExitInfoRecord& r) { r.set(exitinfo::wantChat, GetParam().leftOnDisk); });
    return 0;
  };
  RunCommand(door, GetParam().line);
  EXPECT_EQ(x().get(exitinfo::wantChat), GetParam().after);
}

// With *# the flag ends false although the file says true. Without it the file decides: true stays
// true, and false is taken over like any other change to the record.
INSTANTIATE_TEST_SUITE_P(Flags, WantChatTest,
                         ::testing::Values(WantChatCase{"prog *#", true, false}, WantChatCase{"prog", true, true},
                                           WantChatCase{"prog", false, false}));

// Outlives a single test, so the test that uses it clears it first.
std::vector<int> idleCalls;
bool RecordIdle(DoorControl&, std::uint16_t minutes) {
  idleCalls.push_back(minutes);
  return false;
}

TEST_F(RunTest, ATenMinuteProgramCostsNoTimeAndNoIdleness) {
  idleCalls.clear();
  door.keys.inactivityHook = RecordIdle;
  // Brings the watch up to date first, so that the program's ten minutes lie between this watch
  // and the next.
  TimeWatch(door);
  process.program = [&](const Words&) {
    // If this time counted, the limit would fall from 60 to 50 and the elapsed time rise from 5 to
    // 15. The 7 odd ticks keep the jump from being a whole number of minutes.
    clock.AdvanceTicks(10 * kTicksPerMinute + 7);
    return 0;
  };
  RunCommand(door, "prog");
  TimeWatch(door);
  PollKeys(door);
  EXPECT_EQ(x().get(exitinfo::timeLimit), 60);
  EXPECT_EQ(x().get(exitinfo::user::elapsed), 5);
  // A full minute still held here would be charged at a later watch, even with the limit still at
  // 60 now.
  EXPECT_LT(door.watch.minuteTicks, kTicksPerMinute);
  EXPECT_TRUE(idleCalls.empty());
  // The clock runs again afterwards.
  clock.AdvanceTicks(kTicksPerMinute);
  TimeWatch(door);
  EXPECT_EQ(x().get(exitinfo::timeLimit), 59);
}

// The line writes what the door queued only when the door sleeps; a program
// that keeps the port writes to the same line and must come after it.
TEST_F(RunTest, AProgramThatKeepsThePortStartsAfterTheDoorsOutputHasGone) {
  // Starts as a text that cannot match the expected empty one, so the test also fails if the
  // program never runs.
  std::string unsentWhenItStarted = "not run";
  process.program = [&](const Words&) {
    unsentWhenItStarted = link.Unflushed();
    return 0;
  };
  SendCallerBytes(door, "Starting the program...");
  RunCommand(door, "prog *H");
  EXPECT_EQ(unsentWhenItStarted, "");
  // Shows that the queued text was sent and not merely thrown away to empty the queue.
  EXPECT_EQ(link.TakeSent(), "Starting the program...");
  EXPECT_EQ(link.Log(), Words{"init 0"}) << "the port was never closed";
}

TEST_F(RunTest, AProgramThatCannotStartIsPassedOver) {
  // A status of -1 stands for a program that could not be started. The steps after the program
  // must still be made: the line is taken back, and the limit of 44 set in memory survives.
  process.SetRunStatus(-1);
  x().set(exitinfo::timeLimit, 44);
  RunCommand(door, "no-such-program");
  EXPECT_EQ(x().get(exitinfo::timeLimit), 44);
  EXPECT_EQ(link.Log(), (Words{"deinit", "init 0"}));
}

// A local caller known from DOOR32.SYS, a drop file that is never written
// back, with an EXITINFO.BBS an earlier call left in the node's directory.
class DropFileRunTest : public RunCommandTest {
 protected:
  // EXITINFO.BBS is written only after StartDoor, so the door cannot have taken its call from it.
  DropFileRunTest() {
    process.SetEnv("COMSPEC", "/bin/sh");
    door32_test::Door32File file;
    file.commType = "0";
    inst.dir.Write("NODE1/DOOR32.SYS", file.Text());
    KitInitialise(door);
    StartDoor(door);
    inst.WriteExitInfo();
  }
};

// The program runs and the door goes on, with EXITINFO.BBS neither written
// nor read.
TEST_F(DropFileRunTest, ACallWithoutAnExitInfoRecordRunsTheProgramAndGoesOn) {
  ASSERT_EQ(FindingDetector(door), 1) << "the call came from DOOR32.SYS";
  const std::string before = inst.dir.Read("NODE1/EXITINFO.BBS");
  // Differs from the 60 in the file, so either mistake shows: writing the record would change the
  // file, and reading it would bring 60 back into memory.
  x().set(exitinfo::timeLimit, 44);
  RunCommand(door, "prog");
  EXPECT_EQ(process.runs().size(), 1u);
  EXPECT_EQ(x().get(exitinfo::timeLimit), 44);
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS"), before);
}

// The line is not empty as given; only blanks are left once *H is taken out, so the check for a
// program has to follow the expansion.
TEST_F(RunTest, ABlankLineRunsNothing) {
  RunCommand(door, "  *H");
  EXPECT_TRUE(process.runs().empty());
  EXPECT_EQ(x().get(exitinfo::statusLine), 1);
}

std::vector<std::string> swapRuns;
// The hook is given no command line of its own: RunCommand must have put the program and its
// parameters into door.programs before calling it.
void RecordSwapRun(DoorControl& door) {
  swapRuns.push_back(door.programs.swapRunProgram.str() + "|" + door.programs.swapRunParameters.str());
}

TEST_F(RunTest, TheSwapHookRunsTheProgramWhenAsked) {
  swapRuns.clear();
  door.programs.swapRunHook = RecordSwapRun;
  // Taking out *M leaves a blank in front of "prog", which the split drops, so the hook sees
  // "prog" and "9600". The second command, without *M, must go to the process: the request lasts
  // for one command only.
  RunCommand(door, "*M prog *B");
  EXPECT_EQ(swapRuns, Words{"prog|9600"});
  EXPECT_TRUE(process.runs().empty());
  RunCommand(door, "prog *B");
  EXPECT_EQ(swapRuns.size(), 1u) << "only *M asks for it";
  EXPECT_EQ(process.runs().size(), 1u);
}

TEST_F(RunTest, WithoutASwapHookTheSwapRequestRunsPlainly) {
  RunCommand(door, "prog*M");
  EXPECT_EQ(process.runs().size(), 1u);
}

// A door the kit has initialised but not yet started: no record has been read.
class BeforeStartRunTest : public RunCommandTest {
 protected:
  // The files are all on disk, but StartDoor is left out, so the record in memory is the only
  // thing lacking.
  BeforeStartRunTest() {
    process.SetEnv("COMSPEC", "/bin/sh");
    WriteInstallation();
    KitInitialise(door);
  }
};

TEST_F(BeforeStartRunTest, ARecordNeverLoadedEndsTheDoorAndRunsNothing) {
  // The door's end arrives as an exception. This one must be an orderly end with exit code 0, not
  // a run-time error.
  try {
    RunCommand(door, "prog");
    FAIL() << "the door went on";
  } catch (const DoorEnded& ended) {
    EXPECT_FALSE(ended.isRunTimeError);
    EXPECT_EQ(ended.exitCode, 0);
  }
  EXPECT_TRUE(process.runs().empty());
}

// A single-line system, whose caller's files are in the system directory:
// the node's start directory holds nothing the door reads or writes.
class SingleLineRunTest : public RunCommandTest {
 protected:
  SingleLineRunTest() {
    process.SetEnv("COMSPEC", "/bin/sh");
    // Must be set before WriteInstallation, which writes the configuration. That call also puts
    // the caller's files in the node's directory, so they are written again under RA and the
    // node's copies removed; the door can then start only from the system directory.
    inst.config.set(config::multiLine, false);
    WriteInstallation();
    inst.WriteExitInfo("RA");
    inst.WriteDorInfo("COM1", "RA");
    std::filesystem::remove(inst.dir / "NODE1/EXITINFO.BBS");
    std::filesystem::remove(inst.dir / "NODE1/DORINFO1.DEF");
    KitInitialise(door);
    StartDoor(door);
  }
};

TEST_F(SingleLineRunTest, AStartDirectoryThatHasGoneIsARunTimeError) {
  // The record is still in its place, so the failure that follows comes from the lost start
  // directory and not from a missing EXITINFO.BBS.
  ASSERT_TRUE(inst.dir.Exists("RA/EXITINFO.BBS"));
  std::filesystem::remove_all(inst.NodeDir());
  try {
    RunCommand(door, "prog");
    FAIL() << "the door went on";
  } catch (const DoorEnded& ended) {
    EXPECT_TRUE(ended.isRunTimeError);
  }
  EXPECT_TRUE(process.runs().empty());
}

}  // namespace
}  // namespace control_test
