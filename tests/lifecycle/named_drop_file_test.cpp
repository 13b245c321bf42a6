// --drop-file on the virtual platform: the door started in its own
// directory reads the BBS's files where the drop file is, leaves its current
// directory alone, and tells the sysop why when the path leads nowhere.
#include <gtest/gtest.h>

#include <filesystem>

#include "lifecycle/door.h"
#include "call/bbs_detection.h"
#include "call/call_start.h"
#include "lifecycle/door32_fixture.h"
#include "lifecycle/start_door.h"

namespace door32_test {
namespace {

using door_test::DoorFixture;

void StartOnly(Door& door) { StartDoor(door); }

// The BBS starts the door in the door's directory, the drop files in NODE1.
class NamedDropFileTest : public DoorFixture {
 protected:
  NamedDropFileTest() { vp.process().SetCurrentDir(inst.DoorDir()); }
  void Name(const std::string& path) { vp.process().SetDropFilePath(path); }
  std::string Reports() {
    std::string all;
    for (const std::string& line : vp.process().startFailures()) all += line + "\n";
    return all;
  }
};

struct Door32PlaceRow {
  const char* name;
  const char* fileName;  // as the BBS wrote it in NODE1
  const char* named;     // --drop-file, relative to the door's directory when not absolute
};
void PrintTo(const Door32PlaceRow& c, std::ostream* os) { *os << c.name; }

class Door32Places : public NamedDropFileTest, public ::testing::WithParamInterface<Door32PlaceRow> {};

TEST_P(Door32Places, CallerComesFromTheNodesFile) {
  inst.dir.Write(std::string("NODE1/") + GetParam().fileName, Door32File{}.Text());
  const std::string before = inst.dir.Read(std::string("NODE1/") + GetParam().fileName);
  const std::string named = GetParam().named;
  Name(named);

  ASSERT_EQ(Run(StartOnly), 0) << Messages() << Reports();
  EXPECT_EQ(FoundBbs(door), BbsKind::Other);
  EXPECT_EQ(door.call.exitInfo.get(exitinfo::user::name).str(), "Joe Caller");
  // Relative paths are taken from the door's directory and kept as given.
  EXPECT_TRUE(door.call.startDir.str().ends_with("/")) << door.call.startDir.str();
  EXPECT_TRUE(std::filesystem::equivalent(door.call.startDir.str(), inst.NodeDir())) << door.call.startDir.str();
  EXPECT_EQ(door.call.bbsDir, door.call.startDir);
  EXPECT_EQ(door.call.startDirPlain.str(), inst.DoorDir());
  EXPECT_EQ(Reports(), "");
  // The door ends where it was started, and the BBS's file is as it was.
  EXPECT_EQ(vp.process().CurrentDir(), inst.DoorDir());
  EXPECT_EQ(inst.dir.Read(std::string("NODE1/") + GetParam().fileName), before);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Door32Places,
    ::testing::Values(Door32PlaceRow{"FileInCapitals", "DOOR32.SYS", "../NODE1/DOOR32.SYS"},
                      Door32PlaceRow{"FileNamedInOtherLetters", "door32.sys", "../NODE1/Door32.Sys"},
                      Door32PlaceRow{"FileInSmallLetters", "door32.sys", "../NODE1/door32.sys"},
                      Door32PlaceRow{"DirectoryOfTheFile", "door32.sys", "../NODE1"},
                      Door32PlaceRow{"DirectoryWithSlash", "DOOR32.SYS", "../NODE1/"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A directory of Remote Access drop files: CONFIG.RA through RA, EXITINFO.BBS
// and DORINFO1.DEF from the directory named, and the record written back there.
TEST_F(NamedDropFileTest, RemoteAccessDropFilesInTheNamedDirectory) {
  inst.WriteAll();
  Name(inst.NodeDir());
  ASSERT_EQ(Run(StartOnly), 0) << Messages() << Reports();
  EXPECT_EQ(FoundBbs(door), BbsKind::RemoteAccess);
  EXPECT_EQ(door.call.exitInfoPath.str(), inst.NodeDir() + "/EXITINFO.BBS");
  EXPECT_EQ(door.call.comPort, 1);
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS").substr(1307, 6), std::string("\x05" "14:05"));
  EXPECT_EQ(vp.process().CurrentDir(), inst.DoorDir());
}

// A DOOR32.SYS named itself is the call, even beside a Remote Access
// installation that the directory alone would have made the door take.
TEST_F(NamedDropFileTest, NamedDoor32WinsOverRemoteAccess) {
  inst.WriteAll();
  inst.dir.Write("NODE1/DOOR32.SYS", Door32File{}.Text());
  const std::string exitInfo = inst.dir.Read("NODE1/EXITINFO.BBS");
  Name(inst.NodeDir() + "/DOOR32.SYS");
  ASSERT_EQ(Run(StartOnly), 0) << Messages() << Reports();
  EXPECT_EQ(FoundBbs(door), BbsKind::Other);
  EXPECT_EQ(door.call.exitInfo.get(exitinfo::timeLimit), 45);
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS"), exitInfo);
}

struct FailureRow {
  const char* name;
  const char* named;           // under the installation's directory
  const char* consoleMessage;  // what the console shows, "" for nothing
  const char* reported;        // part of the report to the sysop
};
void PrintTo(const FailureRow& c, std::ostream* os) { *os << c.name; }

class NamedDropFileFailures : public NamedDropFileTest, public ::testing::WithParamInterface<FailureRow> {};

// Each ends the door before the call with exit code 0 and tells the sysop
// the path it tried.
TEST_P(NamedDropFileFailures, EndTheDoorAndSayWhere) {
  inst.dir.Write("NODE1/DORINFO1.DEF", "x\r\n");
  const FailureRow& row = GetParam();
  Name(inst.dir / row.named);
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_FALSE(CallStarted(door));
  EXPECT_EQ(Messages(), row.consoleMessage);
  ASSERT_EQ(vp.process().startFailures().size(), 1u) << Reports();
  EXPECT_NE(Reports().find(row.reported), std::string::npos) << Reports();
  EXPECT_NE(Reports().find(inst.dir / row.named), std::string::npos) << Reports();
  EXPECT_EQ(vp.process().CurrentDir(), inst.DoorDir());
}

INSTANTIATE_TEST_SUITE_P(
    Table, NamedDropFileFailures,
    ::testing::Values(FailureRow{"NoSuchPath", "NODE9/DOOR32.SYS", "", "no drop file or directory at"},
                      FailureRow{"NoSuchDirectory", "NODE9", "", "no drop file or directory at"},
                      FailureRow{"FileThatIsNoDoor32", "NODE1/DORINFO1.DEF", "",
                                 "is neither DOOR32.SYS nor the directory of the drop files"},
                      FailureRow{"DirectoryWithoutDropFiles", "NODE1", " \xfe No BBS system detected, halting !\n",
                                 "No BBS system detected: no CONFIG.RA in "}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(NamedDropFileTest, NamedDoor32WithoutACallerSaysWhichFile) {
  inst.dir.Write("NODE1/door32.sys", "0\r\n");
  Name(inst.NodeDir() + "/door32.sys");
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(Messages(), " \xfe No BBS system detected, halting !\n");
  EXPECT_EQ(Reports(), "No BBS system detected: no DOOR32.SYS naming a caller at " + inst.NodeDir() + "/door32.sys\n");
}

// Without --drop-file nothing changes, and a failure still says where the
// door looked: the start directory and the one RA names.
TEST_F(NamedDropFileTest, WithoutTheOptionTheStartDirectoryIsLookedIn) {
  vp.process().SetCurrentDir(inst.NodeDir());
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(Messages(), " \xfe No BBS system detected, halting !\n");
  EXPECT_EQ(Reports(), "No BBS system detected: no CONFIG.RA in " + inst.NodeDir() + "/ or " + inst.RaDir() +
                           " (RA), and no DOOR32.SYS naming a caller at " + inst.NodeDir() + "/DOOR32.SYS\n");
}

TEST_F(NamedDropFileTest, OldConfigurationIsReportedWithWhereItWasLookedFor) {
  inst.config.set(config::version, 0x01FF);
  inst.WriteConfig();
  vp.process().SetCurrentDir(inst.NodeDir());
  vp.process().UnsetEnv("RA");
  inst.WriteConfig("NODE1");
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(Messages(), " \xfe Incompatible Remote Access version\n");
  EXPECT_EQ(Reports(), "Incompatible Remote Access version: CONFIG.RA in " + inst.NodeDir() +
                           "/ or the directory RA names (RA is not set) is older than 2.00\n");
}

TEST_F(NamedDropFileTest, MissingExitInfoIsReportedWithItsPath) {
  inst.WriteConfig();
  inst.WriteModem();
  Name(inst.NodeDir());
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_EQ(Reports(), "Error opening EXITINFO.BBS! (READ): " + inst.NodeDir() + "/EXITINFO.BBS\n");
}

}  // namespace
}  // namespace door32_test
