// Start-up: finding CONFIG.RA, the failure table of a missing or unusable
// configuration, where the drop files are taken from, and the serial start.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "lifecycle/door.h"
#include "call/call_start.h"
#include "call/bbs_detection.h"
#include "lifecycle/door_fixture.h"
#include "lifecycle/kit_init.h"
#include "lifecycle/run_door.h"
#include "lifecycle/start_door.h"
#include "control/activity_log.h"
#include "control/application_settings.h"
#include "control/hot_keys.h"
#include "control/security.h"
#include "control/sysop_paging_key.h"

namespace door_test {
namespace {

void StartOnly(Door& door) { StartDoor(door); }

// A log line in the configuration's short style: the time, but no date and no node.
bool IsShortLogLine(const std::string& line) { return std::regex_match(line, std::regex("> \\d\\d:\\d\\d:\\d\\d  x")); }

struct StartFailure {
  const char* name;
  void (*arrange)(Installation&, VirtualProcess&);
  const char* messages;
};
void PrintTo(const StartFailure& c, std::ostream* os) { *os << c.name; }

class StartFailureTest : public DoorFixture, public ::testing::WithParamInterface<StartFailure> {};

// Each failure ends the door with exit code 0 before it counts as started:
// nothing is written back, no log line, no activity file.
TEST_P(StartFailureTest, EndsWithMessageAndWritesNothing) {
  inst.WriteExitInfo();
  inst.WriteDorInfo("COM1");
  GetParam().arrange(inst, vp.process());
  const std::string exitInfoBefore = inst.dir.Read("NODE1/EXITINFO.BBS");

  EXPECT_EQ(Run(StartOnly), 0);

  EXPECT_EQ(Messages(), GetParam().messages);
  EXPECT_FALSE(CallStarted(door));
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS"), exitInfoBefore);
  EXPECT_FALSE(inst.dir.Exists("RA/RA.LOG"));
  EXPECT_FALSE(inst.dir.Exists("DOOR/KEMO.LOG"));
  EXPECT_FALSE(inst.dir.Exists("RA/SEMA/UserDoes.1"));
  EXPECT_TRUE(vp.console().SpeakerWasTurnedOff());
  EXPECT_EQ(vp.process().CurrentDir(), inst.NodeDir());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartFailureTest,
    ::testing::Values(
        StartFailure{"NoConfigAnywhere", [](Installation&, VirtualProcess&) {},
                     " \xfe No BBS system detected, halting !\n"},
        StartFailure{"ConfigOnlyWhereRaIsNotSet",
                     [](Installation& i, VirtualProcess& p) {
                       i.WriteConfig();
                       p.UnsetEnv("RA");
                     },
                     " \xfe No BBS system detected, halting !\n"},
        StartFailure{"ConfigFoundButNotOpenable",
                     [](Installation& i, VirtualProcess&) { i.dir.MakeDir("RA/CONFIG.RA"); },
                     "\xfe Error opening CONFIG.RA!\n \xfe No BBS system detected, halting !\n"},
        StartFailure{"VersionBelow0200",
                     [](Installation& i, VirtualProcess&) {
                       i.config.set(config::version, 0x01FF);
                       i.WriteConfig();
                       i.WriteModem();
                     },
                     " \xfe Incompatible Remote Access version\n"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

class StartDoorTest : public DoorFixture {};

TEST_F(StartDoorTest, OldVersionLeavesModemUnread) {
  inst.config.set(config::version, 0x01FF);
  inst.WriteConfig();
  inst.WriteModem();
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(door.call.modemConfig, ModemImage{});
  EXPECT_EQ(FoundBbs(door), BbsKind::None);
}

TEST_F(StartDoorTest, KitInitialiseSetsDirectoriesHooksAndFlags) {
  KitInitialise(door);
  EXPECT_EQ(door.call.programDir.str(), inst.DoorDir() + "/");
  EXPECT_EQ(door.call.startDirPlain.str(), inst.NodeDir());
  EXPECT_EQ(door.call.startDir.str(), inst.NodeDir() + "/");
  EXPECT_TRUE(HotKeysEnabled(door));
  EXPECT_TRUE(door.keys.inactivityCounting);
  EXPECT_FALSE(door.watch.timeFrozen);
  EXPECT_EQ(door.lifecycle.bbsDetectors[0].name.str(), "RA v2.00");
  EXPECT_EQ(door.lifecycle.bbsDetectors[0].exitRoutine, nullptr);
  EXPECT_EQ(door.call.nodeNumber, 1);
  EXPECT_EQ(door.call.comPort, 0);
  // The default table: named routines, ten distinct sysop-command keys on
  // Alt-F1 to Alt-F10, and nothing anywhere else.
  const std::map<int, Hook> named = {{16, QuitKey},   {24, PagingKey}, {31, SecurityKey}, {34, NoiseKey},
                                     {35, HangUpKey}, {36, ShellKey},  {38, LockOutKey},  {49, NextOnKey},
                                     {72, MoreTimeKey}, {80, LessTimeKey}};
  std::set<Hook> sysopCommands;
  for (int code = 0; code < KeyInputState::kKeyHookCount; ++code) {
    const auto key = static_cast<std::uint8_t>(code);
    if (named.count(code)) {
      EXPECT_EQ(KeyHook(door, key), named.at(code)) << "key " << code;
    } else if (code >= 104 && code <= 113) {
      EXPECT_NE(KeyHook(door, key), kNoHook) << "key " << code;
      sysopCommands.insert(KeyHook(door, key));
    } else {
      EXPECT_EQ(KeyHook(door, key), kNoHook) << "key " << code;
    }
  }
  EXPECT_EQ(sysopCommands.size(), 10u);
}

// A long start directory is kept whole: cutting it would name another one.
TEST_F(StartDoorTest, LongStartDirectoryIsKeptWhole) {
  std::string deep = inst.dir.MakeDir(std::string(40, 'a') + "/" + std::string(40, 'b') + "/NODE1");
  vp.process().SetCurrentDir(deep);
  KitInitialise(door);
  EXPECT_EQ(door.call.startDirPlain.str(), deep);
}

TEST_F(StartDoorTest, ConfigOnlyInRaDirectoryIsReadAndNamesTheSystemDirectory) {
  // RA names where CONFIG.RA is; the system directory stored in it is another.
  inst.dir.MakeDir("SYS");
  inst.config.set(config::systemDir, Text(inst.dir / "SYS"));
  inst.config.set(config::shortLogStyle, true);
  inst.WriteConfig();
  inst.dir.Write("SYS/MODEM.RA", Bytes(inst.modem.bytes()));
  inst.WriteLanguage("SYS");
  inst.WriteExitInfo();

  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(FoundBbs(door), BbsKind::RemoteAccess);
  EXPECT_TRUE(door.call.configLoaded);
  EXPECT_EQ(door.call.bbsDir.str(), inst.dir / "SYS" + "/");
  // The configuration read is the one that asks for the short log style.
  EXPECT_TRUE(IsShortLogLine(LogLineText(door, "x"))) << LogLineText(door, "x");
  EXPECT_EQ(door.call.modemConfig, inst.modem);
}

TEST_F(StartDoorTest, StartDirectoryCopyOfConfigComesFirst) {
  inst.WriteConfig();
  inst.config.set(config::shortLogStyle, true);
  inst.WriteConfig("NODE1");
  vp.process().UnsetEnv("RA");
  inst.WriteModem();
  inst.WriteExitInfo();

  EXPECT_EQ(Run(StartOnly), 0);
  // The start directory's copy asks for the short log style.
  EXPECT_TRUE(IsShortLogLine(LogLineText(door, "x"))) << LogLineText(door, "x");
  EXPECT_EQ(door.call.bbsDir.str(), inst.RaDir() + "/");
}

TEST_F(StartDoorTest, MissingModemIsReportedAndStartGoesOn) {
  inst.WriteConfig();
  inst.WriteLanguage();
  inst.WriteExitInfo();
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(Messages(), "\xfe Error opening MODEM.RA\n");
  EXPECT_TRUE(CallStarted(door));
  EXPECT_TRUE(door.call.exitInfoLoaded);
}

// The multi-line flag chooses where EXITINFO.BBS and DORINFO1.DEF are.
TEST_F(StartDoorTest, MultiLineFlagChoosesTheDropFileDirectory) {
  for (bool multiLine : {true, false}) {
    SCOPED_TRACE(multiLine);
    Installation here;
    here.config.set(config::multiLine, multiLine);
    here.WriteConfig();
    here.WriteModem();
    here.exitInfo.set(exitinfo::user::name, "In Node");
    here.WriteExitInfo("NODE1");
    here.WriteDorInfo("COM3", "NODE1");
    here.exitInfo.set(exitinfo::user::name, "In Ra");
    here.WriteExitInfo("RA");
    here.WriteDorInfo("COM5", "RA");

    StartedDoor hereDoor{here.DoorBuilder()};
    Door& d = hereDoor.door;
    EXPECT_EQ(RunDoor(d, StartOnly), 0);
    EXPECT_EQ(d.call.exitInfo.get(exitinfo::user::name).str(), multiLine ? "In Node" : "In Ra");
    EXPECT_EQ(d.call.comPort, multiLine ? 3 : 5);
  }
}

// Bad configuration files never crash the door: a short file reads as far
// as it goes, a garbage one is taken as it stands.
TEST_F(StartDoorTest, ShortOrGarbageConfigDoesNotCrash) {
  for (const std::string& contents : {std::string("\x00\x02", 2), std::string(6331, '\xff'),
                                      std::string(9000, '\x80')}) {
    SCOPED_TRACE(contents.size());
    Installation here;
    here.dir.Write("RA/CONFIG.RA", contents);
    here.WriteExitInfo();
    StartedDoor hereDoor{here.DoorBuilder()};
    Door& d = hereDoor.door;
    EXPECT_EQ(RunDoor(d, StartOnly), 0);
    EXPECT_TRUE(d.call.configLoaded);
    EXPECT_TRUE(d.call.exitInfoLoaded);
  }
}

TEST_F(StartDoorTest, LocalCallOpensNoLine) {
  inst.WriteAll();
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_TRUE(LocalCall(door));
  EXPECT_TRUE(vp.link().Log().empty());
}

// A local call on a line that cannot serve one (--stdio on a terminal) ends
// at once, the reason told to the sysop, before any screen of the call; a
// remote call on the same line is not asked.
TEST_F(StartDoorTest, LocalCallTheLineCannotServeEndsAtOnceSayingWhy) {
  inst.WriteAll();
  vp.link().SetLocalCallProblem("no local call here");
  bool mainBlockRan = false;
  static bool* ran = nullptr;
  ran = &mainBlockRan;
  EXPECT_EQ(Run([](Door& d) {
              StartOnly(d);
              *ran = true;
            }),
            0);
  EXPECT_FALSE(mainBlockRan);
  EXPECT_EQ(vp.process().startFailures(), std::vector<std::string>{"no local call here"});
  EXPECT_TRUE(vp.link().Log().empty());
}

// A headless console that cannot serve viewers of the node says why on
// standard error itself; the door puts the same in the log, where a sysop
// looks when a viewer finds nothing.
TEST_F(StartDoorTest, NodeNoViewerCanWatchIsLogged) {
  inst.WriteAll();
  vp.console().RefuseViewers("/tmp/tvvantor-0 is open to other users (mode 0777; it must be 0700)");
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(vp.console().NodeGiven(), 1);
  EXPECT_EQ(inst.Log(), "> 25-Dec 14:05:09 RA01 No viewer can attach: /tmp/tvvantor-0 is open to other users "
                        "(mode 0777; it must be 0700)\r\n");
}

TEST_F(StartDoorTest, TimeLimitZeroGivesOneMinuteAndEmulationComesFromTheRecord) {
  inst.exitInfo.set(exitinfo::timeLimit, 0);
  inst.exitInfo.set(exitinfo::user::attribute, 0x08);
  inst.exitInfo.set(exitinfo::user::attribute2, 0x02);
  inst.WriteAll();
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(door.call.exitInfo.get(exitinfo::timeLimit), 1);
  EXPECT_TRUE(door.call.ansiOn);
  EXPECT_TRUE(door.call.avatarOn);
}

TEST_F(StartDoorTest, PlainCallerHasNeitherEmulation) {
  inst.exitInfo.set(exitinfo::user::attribute, 0xF7);
  inst.exitInfo.set(exitinfo::user::attribute2, 0xFD);
  inst.WriteAll();
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_FALSE(door.call.ansiOn);
  EXPECT_FALSE(door.call.avatarOn);
}

struct SerialStart {
  const char* name;
  std::uint16_t baud;
  const char* callerName;
  const char* dorInfoLine;
  std::vector<std::string> linkLog;  // the link's operations up to the end of the door
};
void PrintTo(const SerialStart& c, std::ostream* os) { *os << c.name; }

class SerialStartTest : public DoorFixture, public ::testing::WithParamInterface<SerialStart> {};

TEST_P(SerialStartTest, OpensTheLineOnlyForARemoteNamedCaller) {
  inst.exitInfo.set(exitinfo::baudRate, GetParam().baud);
  inst.exitInfo.set(exitinfo::user::name, GetParam().callerName);
  inst.WriteAll();
  inst.WriteDorInfo(GetParam().dorInfoLine);
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(LocalCall(door), GetParam().baud == 0);
  std::vector<std::string> opened;
  for (const std::string& op : vp.link().Log()) {
    if (op.starts_with("init")) opened.push_back(op);
  }
  EXPECT_EQ(opened, GetParam().linkLog);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SerialStartTest,
    ::testing::Values(SerialStart{"LocalIgnoresDorInfo", 0, "Joe Caller", "COM2", {}},
                      SerialStart{"RemoteOnCom2UsesPort1", 19200, "Joe Caller", "COM2", {"init 1"}},
                      SerialStart{"RemoteWithoutNameOpensNothing", 19200, "", "COM2", {}},
                      SerialStart{"RemoteOnCom0AsksForNoPort", 2400, "Joe Caller", "COM0", {"init 65535"}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(StartDoorTest, LineThatCannotBeOpenedEndsTheDoorAfterStart) {
  inst.exitInfo.set(exitinfo::baudRate, 19200);
  inst.WriteAll();
  vp.link().SetInitResult(false);
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_TRUE(CallStarted(door));
  EXPECT_NE(Messages().find("Unable to initialize fossil driver!!"), std::string::npos);
  // The record was loaded, so it goes back to the BBS.
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS").substr(1307, 6), std::string("\x05" "14:05"));
}

TEST_F(StartDoorTest, FurtherDetectorIsAskedWhenRemoteAccessIsNotFound) {
  static int exitRoutineRuns;
  exitRoutineRuns = 0;
  inst.WriteExitInfo();
  const std::string before = inst.dir.Read("NODE1/EXITINFO.BBS");
  EXPECT_EQ(Run([](Door& d) {
              d.lifecycle.detectorCount = 2;
              d.lifecycle.bbsDetectors[1] = {[](Door&) { return false; }, nullptr, "first"};
              d.lifecycle.bbsDetectors[2] = {[](Door&) { return true; }, [](Door&) { ++exitRoutineRuns; },
                                         "second"};
              StartDoor(d);
            }),
            0);
  EXPECT_EQ(FoundBbs(door), BbsKind::Other);
  EXPECT_EQ(FindingDetector(door), 2);
  EXPECT_EQ(Messages().find("BBS system detected"), std::string::npos);
  // Its exit routine takes the place of the write-back.
  EXPECT_EQ(exitRoutineRuns, 1);
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS"), before);
}

TEST_F(StartDoorTest, FileExistsHereLooksInCurrentDirectoryThenTheVariablesDirectory) {
  inst.dir.Write("NODE1/HERE.TXT");
  inst.dir.Write("RA/THERE.TXT");
  inst.dir.MakeDir("RA/ADIR");
  EXPECT_TRUE(FileExistsHere(door, "here.txt", "RA"));
  EXPECT_TRUE(FileExistsHere(door, "There.Txt", "RA"));
  EXPECT_TRUE(FileExistsHere(door, "ADIR", "RA"));
  EXPECT_FALSE(FileExistsHere(door, "There.Txt", "NO_SUCH_VARIABLE"));
  EXPECT_FALSE(FileExistsHere(door, "NONE.TXT", "RA"));
}

}  // namespace
}  // namespace door_test

namespace door_test {
namespace {

// The warnings of a language that cannot be used pause the door with the
// watch running; the call must not be taken as lost meanwhile.
TEST_F(StartDoorTest, UnusableLanguageDoesNotEndTheCall) {
  for (std::uint16_t baud : std::initializer_list<std::uint16_t>{0, 19200}) {
    SCOPED_TRACE(baud);
    Installation here;
    here.exitInfo.set(exitinfo::baudRate, baud);
    here.exitInfo.set(exitinfo::user::language, 7);
    here.WriteAll();
    StartedDoor hereDoor{here.DoorBuilder()};
    Door& d = hereDoor.door;
    static bool startFinished;
    startFinished = false;
    EXPECT_EQ(RunDoor(d,
                      [](Door& dd) {
                        StartDoor(dd);
                        startFinished = true;
                      }),
              0);
    EXPECT_TRUE(startFinished);
    EXPECT_NE(hereDoor.vp.console().StandardError().find("Unable to use requested .RAL file"), std::string::npos);
    EXPECT_EQ(here.Log().find("Carrier lost."), std::string::npos) << here.Log();
  }
}

}  // namespace
}  // namespace door_test
