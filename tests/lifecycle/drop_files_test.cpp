// The caller's drop files: reading EXITINFO.BBS, DORINFO1.DEF and USERON.BBS,
// and writing EXITINFO.BBS and the caller's USERON.BBS record back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "lifecycle/door.h"
#include "lifecycle/door_fixture.h"
#include "call/call_start.h"
#include "call/exit_info_io.h"
#include "call/user_on.h"
#include "call/exit_info_changes.h"
#include "control/activity_log.h"
#include "lifecycle/run_door.h"
#include "lifecycle/start_door.h"
#include "util/unwind_to_exit.h"

namespace door_test {
namespace {

void StartOnly(Door& door) { StartDoor(door); }
// The log line names the node the call is on.
void StartThenLogOneLine(Door& door) {
  StartDoor(door);
  WriteLogLine(door, "x");
}

constexpr std::size_t kTimeOfCreation = 1307;  // length byte and five characters

// Every byte of the record differs from its neighbours, the unnamed ones
// included, so a byte the door moves or loses shows.
ExitInfoRecord PatternedRecord() {
  ExitInfoRecord r;
  for (std::size_t i = 0; i < r.kSize; ++i) r.bytes()[i] = static_cast<std::uint8_t>(i * 31 + 7);
  r.set(exitinfo::baudRate, 0);
  r.set(exitinfo::user::name, "Joe Caller");
  r.set(exitinfo::timeLimit, 45);
  r.set(exitinfo::statusLine, 1);
  return r;
}

class DropFilesTest : public DoorFixture {};

TEST_F(DropFilesTest, MissingExitInfoEndsTheDoorAndIsNotCreated) {
  inst.WriteConfig();
  inst.WriteModem();
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(Messages(), "\xfe Error opening EXITINFO.BBS! (READ)\n");
  EXPECT_FALSE(door.call.exitInfoLoaded);
  EXPECT_FALSE(inst.dir.Exists("NODE1/EXITINFO.BBS"));
  EXPECT_FALSE(inst.dir.Exists("RA/RA.LOG"));
}

TEST_F(DropFilesTest, ExitInfoLockedAtStartCountsAsMissing) {
  inst.WriteAll();
  std::unique_ptr<FileHandle> holder;
  ASSERT_EQ(vp.platform().files.Open(inst.NodeDir() + "/EXITINFO.BBS", Access::ReadWrite, Share::DenyAll,
                                     Disposition::OpenExisting, holder),
            0);
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(Messages(), "\xfe Error opening EXITINFO.BBS! (READ)\n");
}

TEST_F(DropFilesTest, WriteBackChangesOnlyTimeOfCreationAndChangedFields) {
  inst.exitInfo = PatternedRecord();
  inst.WriteAll();
  const std::string before = inst.dir.Read("NODE1/EXITINFO.BBS");

  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              SetCallersSecurity(d, 250);
            }),
            0);

  std::string after = inst.dir.Read("NODE1/EXITINFO.BBS");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(kTimeOfCreation, 6), std::string("\x05" "14:05"));
  EXPECT_EQ(after.substr(691, 2), std::string("\xfa\x00", 2));
  std::string expected = before;
  expected.replace(kTimeOfCreation, 6, after.substr(kTimeOfCreation, 6));
  expected.replace(691, 2, std::string("\xfa\x00", 2));
  EXPECT_EQ(after, expected);
}

TEST_F(DropFilesTest, BytesBeyondTheRecordAreKept) {
  inst.exitInfo = PatternedRecord();
  inst.WriteAll();
  const std::string tail(500, '\x5a');
  inst.dir.Write("NODE1/EXITINFO.BBS", Bytes(inst.exitInfo.bytes()) + tail);
  EXPECT_EQ(Run(StartOnly), 0);
  std::string after = inst.dir.Read("NODE1/EXITINFO.BBS");
  ASSERT_EQ(after.size(), ExitInfoRecord::kSize + tail.size());
  EXPECT_EQ(after.substr(ExitInfoRecord::kSize), tail);
}

// A short record reads as far as it goes; the rest stays zero, and the
// time limit found there (0) becomes one minute.
TEST_F(DropFilesTest, ShortExitInfoLeavesTheRestZero) {
  inst.WriteAll();
  const std::string head = Bytes(inst.exitInfo.bytes()).substr(0, 300);
  inst.dir.Write("NODE1/EXITINFO.BBS", head);
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(inst.ExitInfoIn().get(exitinfo::user::name).str(), "Joe Caller");
  EXPECT_EQ(inst.ExitInfoIn().get(exitinfo::timeLimit), 1);
  const std::string after = inst.dir.Read("NODE1/EXITINFO.BBS");
  ASSERT_EQ(after.size(), ExitInfoRecord::kSize);
  EXPECT_EQ(after.substr(0, 300), head);
  EXPECT_EQ(after.substr(300, 600), std::string(600, '\0'));
}

TEST_F(DropFilesTest, GarbageExitInfoIsTakenAsItStands) {
  inst.WriteAll();
  inst.dir.Write("NODE1/EXITINFO.BBS", std::string(ExitInfoRecord::kSize, '\xff'));
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(door.call.exitInfo.get(exitinfo::user::name).length(), 35u);
  // A speed and a name: a remote call, on the line the start-up opened.
  ASSERT_FALSE(vp.link().Log().empty());
  EXPECT_TRUE(vp.link().Log().front().starts_with("init")) << vp.link().Log().front();
}

// A record the BBS left empty or zeroed describes no call: the door does not
// start (no silent local session), says why, and ends with the exit code
// of the other start-up failures.
struct NoCallCase {
  const char* name;
  std::size_t zeros;
  const char* what;
};
void PrintTo(const NoCallCase& c, std::ostream* os) { *os << c.name; }

class NoCallTest : public DropFilesTest, public ::testing::WithParamInterface<NoCallCase> {};

TEST_P(NoCallTest, EmptyOrZeroedExitInfoIsNoCall) {
  const std::string bytes(GetParam().zeros, '\0');
  inst.WriteAll();
  inst.dir.Write("NODE1/EXITINFO.BBS", bytes);
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_FALSE(door.call.exitInfoLoaded);
  ASSERT_EQ(vp.process().startFailures().size(), 1u);
  EXPECT_EQ(vp.process().startFailures()[0], "EXITINFO.BBS is " + std::string(GetParam().what) +
                                                 ", which describes no call: " + inst.NodeDir() + "/EXITINFO.BBS");
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS"), bytes) << "not written back";
}

INSTANTIATE_TEST_SUITE_P(Records, NoCallTest,
                         ::testing::Values(NoCallCase{"Empty", 0, "empty"},
                                           NoCallCase{"WholeRecordOfZeros", ExitInfoRecord::kSize, "all zeros"},
                                           NoCallCase{"ShortRecordOfZeros", 100, "all zeros"}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(DropFilesTest, WriteBackWhenTheFileIsGoneReportsAndCreatesNothing) {
  inst.WriteAll();
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              d.platform.files.Delete(d.call.exitInfoPath.view());
            }),
            2);
  EXPECT_EQ(Messages(), "Error while opening: " + inst.NodeDir() + "/EXITINFO.BBS (Write)\n" +
                            "Please check this out and run again.\n");
  EXPECT_FALSE(inst.dir.Exists("NODE1/EXITINFO.BBS"));
  // Not 0, so the BBS does not take the record for written back; its log
  // says which file and why.
  EXPECT_NE(inst.Log().find("Caller's record NOT written back: " + inst.NodeDir() +
                            "/EXITINFO.BBS: No such file or directory\r\n"),
            std::string::npos)
      << inst.Log();
  // The handler stopped at the write-back, but the door is over: other nodes
  // must not see this node in it.
  EXPECT_FALSE(inst.dir.Exists("RA/SEMA/UserDoes.1"));
}

// On a remote call the line is already released when the write-back fails:
// the message is for the sysop and the BBS's log, and reaches them whole
// however long the path, without the caller's line being taken for lost.
TEST_F(DropFilesTest, WriteBackFailureGoesWholeToTheConsoleOnly) {
  // The node's directory is a deep one, and it is gone by the end of the call.
  static std::string deepNode;
  deepNode = inst.dir.MakeDir("NODE1/" + std::string(150, 'x'));
  const std::string gone = deepNode + "/EXITINFO.BBS";
  inst.exitInfo.set(exitinfo::baudRate, 19200);
  inst.WriteAll();
  inst.WriteExitInfo("NODE1/" + std::string(150, 'x'));
  inst.WriteDorInfo("COM1", "NODE1/" + std::string(150, 'x'));
  vp.process().SetCurrentDir(deepNode);
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              std::filesystem::remove_all(deepNode);
            }),
            3);
  EXPECT_EQ(vp.link().TakeSent().find("Error while opening"), std::string::npos);
  EXPECT_NE(Messages().find("Error while opening: " + gone + " (Write)\nPlease check this out and run again.\n"),
            std::string::npos)
      << Messages();
  EXPECT_EQ(inst.Log().find("Carrier lost."), std::string::npos) << inst.Log();
}

// Another process holds EXITINFO.BBS open at the end (the BBS reading it
// while it waits): the write-back fails with its message and exit code 5
// (access denied, as a sharing conflict is), and the file keeps what it held.
TEST_F(DropFilesTest, WriteBackWhenAnotherProcessHoldsTheFile) {
  static pid_t holder;
  inst.exitInfo = PatternedRecord();
  inst.WriteAll();
  const std::string before = inst.dir.Read("NODE1/EXITINFO.BBS");

  int code = Run([](Door& d) {
    StartDoor(d);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    holder = fork();
    if (holder == 0) {
      std::unique_ptr<FileHandle> held;
      char ok = d.platform.files.Open(d.call.exitInfoPath.view(), Access::Read, Share::DenyWrite,
                                      Disposition::OpenExisting, held) == 0
                    ? 'y'
                    : 'n';
      (void)!write(ready[1], &ok, 1);
      pause();
      _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    close(ready[0]);
    close(ready[1]);
  });
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);

  EXPECT_EQ(code, 5);
  EXPECT_NE(Messages().find(" (Write)\nPlease check this out and run again.\n"), std::string::npos);
  EXPECT_NE(inst.Log().find("Caller's record NOT written back: "), std::string::npos) << inst.Log();
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS"), before);
}

TEST_F(DropFilesTest, WriteExitInfoEndsWithoutWritingWhenNothingWasLoaded) {
  inst.WriteExitInfo();
  const std::string before = inst.dir.Read("NODE1/EXITINFO.BBS");
  ResetCallRecordForStart(door);  // the record's path named, as the start-up names it
  try {
    WriteExitInfo(door);
    FAIL() << "WriteExitInfo returned";
  } catch (const DoorEnded& ending) {
    EXPECT_EQ(ending.exitCode, 0);
    EXPECT_FALSE(ending.isRunTimeError);
  }
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS"), before);
  EXPECT_FALSE(door.call.exitInfoWritten);
}

struct DorInfoCase {
  const char* name;
  std::string contents;  // empty: no DORINFO1.DEF at all
  std::uint8_t comPort;
};
void PrintTo(const DorInfoCase& c, std::ostream* os) { *os << c.name; }

class DorInfoTest : public DoorFixture, public ::testing::WithParamInterface<DorInfoCase> {};

// The port is the one the line is opened on: COMn is port n-1, COM0 (or
// none named) asks for no port.
TEST_P(DorInfoTest, ComPortFromLineFour) {
  inst.exitInfo.set(exitinfo::baudRate, 19200);
  inst.WriteAll();
  inst.dir.Write("NODE1/DORINFO1.DEF", GetParam().contents);
  if (GetParam().contents.empty()) {
    ASSERT_EQ(vp.platform().files.Delete(inst.NodeDir() + "/DORINFO1.DEF"), 0);
  }
  EXPECT_EQ(Run(StartOnly), 0);
  const int port = GetParam().comPort == 0 ? 65535 : GetParam().comPort - 1;
  ASSERT_FALSE(vp.link().Log().empty());
  EXPECT_EQ(vp.link().Log().front(), "init " + std::to_string(port));
  EXPECT_EQ(Messages(), "");
}

const std::string kLongLine(120, 'x');

INSTANTIATE_TEST_SUITE_P(
    Table, DorInfoTest,
    ::testing::Values(DorInfoCase{"Com2", "BBS\r\nSYSOP\r\nNAME\r\nCOM2\r\n19200\r\n", 2},
                      DorInfoCase{"Com9", "BBS\r\nSYSOP\r\nNAME\r\nCOM9\r\n", 9},
                      DorInfoCase{"Com0ForALocalCall", "BBS\r\nSYSOP\r\nNAME\r\nCOM0\r\n", 0},
                      DorInfoCase{"LastLineWithoutLineEnd", "BBS\r\nSYSOP\r\nNAME\r\nCOM4", 4},
                      DorInfoCase{"LinuxLineEnds", "BBS\nSYSOP\nNAME\nCOM3\n", 3},
                      DorInfoCase{"LongLineCountsAsOne", "BBS\r\n" + kLongLine + "\r\nNAME\r\nCOM6\r\n", 6},
                      DorInfoCase{"DigitAfterTheFourthCharacterIsIgnored", "A\r\nB\r\nC\r\nCOM12\r\n", 1},
                      DorInfoCase{"OnlyThreeLines", "BBS\r\nSYSOP\r\nNAME\r\n", 0},
                      DorInfoCase{"EndOfFileMarkBeforeLineFour", "BBS\r\nSYSOP\r\nNAME\r\n\x1a" "COM2\r\n", 0},
                      DorInfoCase{"NoDigitNamesNoPort", "BBS\r\nSYSOP\r\nNAME\r\nCOMX\r\n", 0},
                      DorInfoCase{"ShortFourthLine", "BBS\r\nSYSOP\r\nNAME\r\nCO\r\n", 0},
                      DorInfoCase{"Missing", "", 0}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

class UserOnTest : public DoorFixture {};

TEST_F(UserOnTest, LastMatchingRecordWinsAndCaseCounts) {
  inst.WriteAll();
  inst.WriteUserOn({Installation::UserOn("Ann Other", 1), Installation::UserOn("Joe Caller", 3),
                    Installation::UserOn("JOE CALLER", 4), Installation::UserOn("Joe Caller", 5),
                    Installation::UserOn("joe caller", 6)});
  EXPECT_EQ(Run(StartThenLogOneLine), 0);
  EXPECT_EQ(inst.Log(), "> 25-Dec 14:05:09 RA05 x\r\n");
  EXPECT_EQ(door.call.userOnIndex, 3);
  EXPECT_TRUE(door.call.userOnFound);
  EXPECT_EQ(door.call.userOn, Installation::UserOn("Joe Caller", 5));
}

TEST_F(UserOnTest, NoMatchMissingFileOrPartRecordLeavesNodeOne) {
  const std::string partRecord = Bytes(Installation::UserOn("Joe Caller", 7).bytes()).substr(0, 150);
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    Installation here;
    here.WriteAll();
    if (variant == 0) here.WriteUserOn({Installation::UserOn("Joe Calle", 2)});
    if (variant == 1) std::filesystem::remove(here.dir / "RA/USERON.BBS");
    if (variant == 2) here.dir.Write("RA/USERON.BBS", Bytes(Installation::UserOn("Ann", 2).bytes()) + partRecord);
    StartedDoor hereDoor{here.DoorBuilder().Now(kCallTime)};
    Door& d = hereDoor.door;
    EXPECT_EQ(RunDoor(d, StartThenLogOneLine), 0);
    EXPECT_EQ(here.Log(), "> 25-Dec 14:05:09 RA01 x\r\n");
    EXPECT_FALSE(d.call.userOnFound);
  }
}

TEST_F(UserOnTest, RewriteRefreshesOnlyTheCallersOwnRecord) {
  inst.WriteAll();
  inst.WriteUserOn({Installation::UserOn("Ann Other", 1), Installation::UserOn("Joe Caller", 2),
                    Installation::UserOn("Bob Third", 3)});
  const std::string before = inst.dir.Read("RA/USERON.BBS");
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              d.call.exitInfo.set(exitinfo::user::name, "Joe Renamed");
              d.call.exitInfo.set(exitinfo::user::handle, "JR");
              d.call.exitInfo.set(exitinfo::user::location, "York");
              RewriteUserOn(d);
            }),
            0);
  UserOnRecord expected = Installation::UserOn("Joe Caller", 2);
  expected.set(useron::name, "Joe Renamed");
  expected.set(useron::handle, "JR");
  expected.set(useron::location, "York");
  std::string after = inst.dir.Read("RA/USERON.BBS");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(0, 214), before.substr(0, 214));
  EXPECT_EQ(after.substr(214, 214), Bytes(expected.bytes()));
  EXPECT_EQ(after.substr(428), before.substr(428));
}

TEST_F(UserOnTest, RewriteWithoutARecordOfTheCallersWritesNothing) {
  inst.WriteAll();
  inst.WriteUserOn({Installation::UserOn("Ann Other", 1), Installation::UserOn("Bob Third", 2)});
  const std::string before = inst.dir.Read("RA/USERON.BBS");
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              RewriteUserOn(d);
            }),
            0);
  EXPECT_EQ(inst.dir.Read("RA/USERON.BBS"), before);
}

TEST_F(UserOnTest, GarbageRecordsNeverMatchBeyondTheirWidth) {
  inst.WriteAll();
  // Length bytes of 255 are read as the field's width (35).
  inst.dir.Write("RA/USERON.BBS", std::string(214 * 4, '\xff'));
  EXPECT_EQ(Run(StartThenLogOneLine), 0);
  EXPECT_FALSE(door.call.userOnFound);
  EXPECT_EQ(inst.Log(), "> 25-Dec 14:05:09 RA01 x\r\n");
}

}  // namespace
}  // namespace door_test

namespace door_test {
namespace {

// Drop files of random bytes and random lengths (a fixed seed, so a failure
// repeats): the door starts and ends in order, and the USERON.BBS table it
// only reads is left as it was.
TEST(RandomDropFilesTest, NeverCrashAndNeverWriteTheTable) {
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(seed >> 16);
  };
  auto randomBytes = [&](std::size_t maxLength) {
    std::string bytes(next() * maxLength / 256, '\0');
    for (char& c : bytes) c = static_cast<char>(next());
    return bytes;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    Installation here;
    here.WriteAll();
    here.dir.Write("NODE1/EXITINFO.BBS", randomBytes(3000));
    here.dir.Write("NODE1/DORINFO1.DEF", randomBytes(400));
    here.dir.Write("RA/USERON.BBS", randomBytes(214 * 6));
    const std::string table = here.dir.Read("RA/USERON.BBS");
    StartedDoor hereDoor{here.DoorBuilder()};
    Door& d = hereDoor.door;
    EXPECT_EQ(RunDoor(d, [](Door& dd) { StartDoor(dd); }), 0);
    EXPECT_TRUE(d.call.exitInfoLoaded);
    EXPECT_LE(d.call.comPort, 9);
    EXPECT_EQ(here.dir.Read("RA/USERON.BBS"), table);
  }
}

}  // namespace
}  // namespace door_test
