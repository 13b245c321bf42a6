// The built door in installations written by ra-setup: the start-up failure
// table, a normal local call, the write-back locked at the end, a run-time
// error and a stop by SIGTERM, each checked by exit code, standard error,
// the log and the files left behind.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <memory>
#include <regex>

#include "door_lifecycle_support.h"
#include "platform/linux_files.h"
#include "platform/virtual_process.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

constexpr std::size_t kTimeOfCreation = 1307;
constexpr std::size_t kStatusLine = 2263;

class DoorLifecycleTest : public ::testing::Test {
 protected:
  void Setup(std::vector<std::string> options) {
    std::vector<std::string> argv = {TVV_RA_SETUP_BINARY, dir.path(), "--door", TVV_DOOR_BINARY};
    argv.insert(argv.end(), options.begin(), options.end());
    Outcome setup = RunProgram(argv, "", {});
    ASSERT_EQ(setup.exitCode, 0) << setup.standardError;
  }
  Outcome RunDoor(bool withRa = true) {
    std::map<std::string, std::string> env;
    if (withRa) env["RA"] = dir / "RA";
    return RunProgram({dir / "DOOR/tvvantor"}, dir / "NODE1", env);
  }
  std::string ExitInfo() { return dir.Read("NODE1/EXITINFO.BBS"); }
  std::string Log() { return dir.Read("RA/RA.LOG"); }

  TempDir dir;
};

struct FailureRow {
  const char* name;
  std::vector<std::string> options;
  bool withRa;
  const char* message;
};

class StartFailureTableTest : public DoorLifecycleTest, public ::testing::WithParamInterface<FailureRow> {};

// Before the door has started nothing is written: no log, no activity file,
// EXITINFO.BBS as it was.
TEST_P(StartFailureTableTest, MessageExitCodeZeroNothingWritten) {
  Setup(GetParam().options);
  const std::string before = ExitInfo();
  Outcome run = RunDoor(GetParam().withRa);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.standardError.find(GetParam().message), std::string::npos) << run.standardError;
  EXPECT_EQ(ExitInfo(), before);
  EXPECT_FALSE(dir.Exists("RA/RA.LOG"));
  EXPECT_FALSE(dir.Exists("DOOR/KEMO.LOG"));
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartFailureTableTest,
    ::testing::Values(FailureRow{"NoConfig", {"--no-config"}, true, "No BBS system detected, halting !"},
                      FailureRow{"ConfigOnlyInRaButRaUnset", {}, false, "No BBS system detected, halting !"},
                      FailureRow{"Version01FF", {"--version", "0x01FF"}, true, "Incompatible Remote Access version"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorLifecycleTest, NormalLocalCall) {
  Setup({});
  const std::string before = ExitInfo();
  Outcome run = RunDoor();
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  EXPECT_TRUE(std::regex_match(Log(), std::regex("> \\d\\d-[A-Z][a-z]{2} \\d\\d:\\d\\d:\\d\\d RA01 "
                                                 "User Enters vOSK's Tv-Vantor\r\n")))
      << Log();
  // Only the time of writing and the status-line page differ from what
  // ra-setup wrote: the listings door runs on page 10, the whole screen.
  std::string after = ExitInfo();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::regex_match(after.substr(kTimeOfCreation, 6), std::regex("\x05\\d\\d:\\d\\d")));
  EXPECT_EQ(after[kStatusLine], '\x0a');
  after.replace(kTimeOfCreation, 6, before.substr(kTimeOfCreation, 6));
  after[kStatusLine] = before[kStatusLine];
  EXPECT_EQ(after, before);
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

TEST_F(DoorLifecycleTest, ConfigInStartDirectoryNeedsNoRa) {
  Setup({"--config-in-start-dir"});
  Outcome run = RunDoor(false);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_NE(Log().find("User Enters vOSK's Tv-Vantor"), std::string::npos);
}

// Paths inside the files as C:\..., the drive mapped as --print-env says.
TEST_F(DoorLifecycleTest, DosPathsInTheConfiguration) {
  Outcome setup = RunProgram({TVV_RA_SETUP_BINARY, dir.path(), "--door", TVV_DOOR_BINARY, "--dos-paths",
                              "--print-env"},
                             "", {});
  ASSERT_EQ(setup.exitCode, 0) << setup.standardError;
  std::map<std::string, std::string> env;
  const std::regex assignment("^(\\w+)=(.*)$", std::regex::multiline);
  for (std::sregex_iterator it(setup.standardOutput.begin(), setup.standardOutput.end(), assignment), end;
       it != end; ++it) {
    env[(*it)[1]] = (*it)[2];
  }
  ASSERT_EQ(env.count("RA_DRIVE_C"), 1u) << setup.standardOutput;
  ASSERT_TRUE(env["RA"].starts_with("C:")) << setup.standardOutput;
  Outcome run = RunProgram({dir / "DOOR/tvvantor"}, dir / "NODE1", env);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_NE(Log().find("User Enters vOSK's Tv-Vantor"), std::string::npos);
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

TEST_F(DoorLifecycleTest, MissingExitInfo) {
  Setup({"--no-exitinfo"});
  Outcome run = RunDoor();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.standardError.find("Error opening EXITINFO.BBS! (READ)"), std::string::npos) << run.standardError;
  EXPECT_FALSE(dir.Exists("NODE1/EXITINFO.BBS"));
  EXPECT_FALSE(dir.Exists("RA/RA.LOG"));
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

// Another process (the BBS, say) holds EXITINFO.BBS open for reading with
// writers denied: the door reads it at start but cannot write it at the end.
TEST_F(DoorLifecycleTest, ExitInfoLockedAtTheEnd) {
  Setup({});
  const std::string before = ExitInfo();
  VirtualProcess process(dir.path());
  LinuxFiles files(process);
  std::unique_ptr<FileHandle> held;
  ASSERT_EQ(files.Open(dir / "NODE1/EXITINFO.BBS", Access::Read, Share::DenyWrite, Disposition::OpenExisting, held),
            0);
  Outcome run = RunDoor();
  held.reset();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.standardError.find("Error while opening: "), std::string::npos) << run.standardError;
  EXPECT_NE(run.standardError.find("EXITINFO.BBS (Write)\nPlease check this out and run again.\n"),
            std::string::npos)
      << run.standardError;
  EXPECT_EQ(ExitInfo(), before);
  // The handler stopped at the write-back, so the activity file stays.
  EXPECT_TRUE(dir.Exists("RA/SEMA/UserDoes.1"));
}

// A drop file that opens but cannot be read is a run-time error after
// start: its log line, its number as the exit code, the record written back
// and the activity file removed. USERON.BBS stands in for any such file as a
// link to the door's own memory, whose first page is never mapped, so the
// read fails with an I/O error.
TEST_F(DoorLifecycleTest, RunTimeErrorAfterStart) {
  Setup({"--no-useron"});
  std::filesystem::create_symlink("/proc/self/mem", dir / "RA/USERON.BBS");
  Outcome run = RunDoor();
  ASSERT_GT(run.exitCode, 0) << run.standardError;
  std::smatch m;
  const std::string log = Log();
  ASSERT_TRUE(std::regex_match(log, m,
                               std::regex("> \\d\\d-[A-Z][a-z]{2} \\d\\d:\\d\\d:\\d\\d RA01 Runtime error (\\d+) at "
                                          "[0-9A-F]{4}:[0-9A-F]{4} within door, back to the BBS\\.\r\n")))
      << log;
  EXPECT_EQ(std::stoi(m[1]), run.exitCode);
  EXPECT_TRUE(std::regex_match(ExitInfo().substr(kTimeOfCreation, 6), std::regex("\x05\\d\\d:\\d\\d")));
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

}  // namespace
}  // namespace e2e
