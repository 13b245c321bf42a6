// Where the built door writes when run as an installed binary: a copy in a
// directory of its own with none of the door's files (as /usr/bin/tvvantor)
// has no door directory, so every start-up failure goes to standard error
// alone and nothing appears beside the binary; beside the door's files, or
// given --door-dir, the start-up log is kept in that directory.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "door_lifecycle_support.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class DoorDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin());
    fs::copy_file(TVV_DOOR_BINARY, door());
    fs::create_directories(root.path() + "/call");
  }
  std::string bin() const { return root.path() + "/bin"; }
  std::string door() const { return bin() + "/tvvantor"; }
  // The door as the BBS starts it, in a directory with no BBS's files.
  Outcome Run(std::vector<std::string> args) {
    args.insert(args.begin(), door());
    return RunProgram(args, root.path() + "/call", {{"XDG_RUNTIME_DIR", root.path()}});
  }

  TempDir root;
};

struct StartFailureRow {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* said;
};
void PrintTo(const StartFailureRow& row, std::ostream* os) { *os << row.name; }

class InstalledDoorTest : public DoorDirectoryTest, public ::testing::WithParamInterface<StartFailureRow> {};

TEST_P(InstalledDoorTest, TellsStandardErrorAndWritesNothingBesideTheBinary) {
  const Outcome run = Run(GetParam().args);
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_THAT(run.standardError, HasSubstr(GetParam().said));
  EXPECT_THAT(Entries(bin()), ElementsAre("tvvantor"));
  EXPECT_TRUE(Entries(root.path() + "/call").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, InstalledDoorTest,
    ::testing::Values(StartFailureRow{"BadOption", {"--hepl"}, 2, "unknown argument '--hepl'"},
                      StartFailureRow{"NoBbs", {"--stdio"}, 0, "No BBS system detected"},
                      StartFailureRow{"ConnectRefused", {"--connect", "127.0.0.1:1"}, 1, "cannot connect"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A BBS is found, but the binary's directory is no door's: the door ends
// before the call, saying so, rather than look for its files in /usr/bin.
TEST_F(DoorDirectoryTest, AFoundBbsWithoutADoorDirectoryEndsBeforeTheCall) {
  const std::string bbs = root.path() + "/bbs";
  const Outcome setup = RunProgram({TVV_RA_SETUP_BINARY, bbs}, "", {});
  ASSERT_EQ(setup.exitCode, 0) << setup.standardError;
  const Outcome run = RunProgram({door(), "--stdio"}, bbs + "/NODE1", {{"RA", bbs + "/RA"}, {"XDG_RUNTIME_DIR", root.path()}});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_THAT(run.standardError, HasSubstr("No door directory: " + bin() + "/ holds none of the door's files"));
  EXPECT_THAT(Entries(bin()), ElementsAre("tvvantor"));
}

// With the door's files beside it (or named by --door-dir), the directory
// is the door's, and its start-up log records the failure too.
TEST_F(DoorDirectoryTest, TheDoorsOwnDirectoryKeepsTheStartUpLog) {
  TempDir named;
  Run({"--stdio", "--door-dir", named.path()});
  EXPECT_THAT(named.Read("TvVantor.Log"), HasSubstr("No BBS system detected"));
  EXPECT_THAT(Entries(bin()), ElementsAre("tvvantor"));
  // Its files found whatever the letter case, as the door's other names.
  std::ofstream(bin() + "/tvprog.dat").put('\n');
  const Outcome run = Run({"--hepl"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(Entries(bin()), ElementsAre("TvVantor.Log", "tvprog.dat", "tvvantor"));
}

}  // namespace
}  // namespace e2e
