// The built door in installations written by ra-setup: the start-up failure
// table, a local call stopped by the BBS with SIGTERM or SIGINT, the
// write-back locked at the end, and run-time errors, each checked by exit
// code, standard error, the log and the files left behind.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <regex>
#include <thread>

#include "door_lifecycle_support.h"
#include "platform/files/linux_files.h"
#include "platform/virtual/virtual_process.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

constexpr std::size_t kTimeOfCreation = 1307;
constexpr std::size_t kStatusLine = 2263;
const char* const kListingsFiles[] = {"TvProg.Dat", "Tvchan.Dat", "TvTime.Dat", "TvDay.Dat"};
const std::regex kWrittenTime("\x05\\d\\d:\\d\\d");

class DoorLifecycleTest : public ::testing::Test {
 protected:
  // An installation with the door in DOOR/ and, unless left out, its four
  // (empty) listings files beside it.
  void Install(std::vector<std::string> options, bool withListings = true) {
    std::vector<std::string> argv = {TVV_RA_SETUP_BINARY, dir.path(), "--door", TVV_DOOR_BINARY};
    argv.insert(argv.end(), options.begin(), options.end());
    Outcome setup = RunProgram(argv, "", {});
    ASSERT_EQ(setup.exitCode, 0) << setup.standardError;
    if (withListings) {
      for (const char* name : kListingsFiles) dir.Write(std::string("DOOR/") + name);
    }
  }
  std::map<std::string, std::string> Env(bool withRa = true) {
    std::map<std::string, std::string> env;
    if (withRa) env["RA"] = dir / "RA";
    return env;
  }
  Running StartDoor(std::map<std::string, std::string> env, const std::vector<std::string>& argv = {}) {
    // Viewers are served from the test's own directory: a door of a test run
    // beside this one (or of anyone else on the machine) on the same node would
    // otherwise find the node's socket taken and say so.
    env["XDG_RUNTIME_DIR"] = dir.path();
    return StartProgram(argv.empty() ? std::vector<std::string>{dir / "DOOR/tvvantor"} : argv, dir / "NODE1", env);
  }
  Outcome RunDoor(bool withRa = true) { return Finish(StartDoor(Env(withRa))); }
  // Starts the door, waits until it has logged the caller's entry (it then
  // waits for keys on the listing), and stops it with the signal as a BBS
  // or a sysop would.
  Outcome RunDoorAndStop(int signal, const std::map<std::string, std::string>& env,
                         const std::vector<std::string>& argv = {}) {
    Running door = StartDoor(env, argv);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Log().find("User Enters vOSK's Tv-Vantor") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(door.pid, signal);
    return Finish(door);
  }
  std::string ExitInfo() { return dir.Read("NODE1/EXITINFO.BBS"); }
  std::string Log() { return dir.Read("RA/RA.LOG"); }
  std::string LogLine(const std::string& text) {
    return "> \\d\\d-[A-Z][a-z]{2} \\d\\d:\\d\\d:\\d\\d RA01 " + text + "\r\n";
  }

  TempDir dir;
};

struct FailureRow {
  const char* name;
  std::vector<std::string> options;
  bool withRa;
  const char* message;
};
void PrintTo(const FailureRow& c, std::ostream* os) { *os << c.name; }

class StartFailureTableTest : public DoorLifecycleTest, public ::testing::WithParamInterface<FailureRow> {};

// Before the door has started nothing is written: no log, no activity file,
// EXITINFO.BBS as it was.
TEST_P(StartFailureTableTest, MessageExitCodeZeroNothingWritten) {
  Install(GetParam().options);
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
                      FailureRow{"Version01FF", {"--config-version", "0x01FF"}, true, "Incompatible Remote Access version"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

class StopSignalTest : public DoorLifecycleTest, public ::testing::WithParamInterface<int> {};

// A local call, CONFIG.RA only in the directory RA names, stopped on the
// listing: exit code 0, the entry logged, the record written back with only
// the time of writing and the status-line page (the listings door runs on
// page 10, the whole screen) changed, and the activity file gone.
TEST_P(StopSignalTest, LocalCallStoppedInOrder) {
  Install({});
  const std::string before = ExitInfo();
  Outcome run = RunDoorAndStop(GetParam(), Env());
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_EQ(run.standardError, "");
  EXPECT_TRUE(std::regex_match(Log(), std::regex(LogLine("User Enters vOSK's Tv-Vantor")))) << Log();
  std::string after = ExitInfo();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_TRUE(std::regex_match(after.substr(kTimeOfCreation, 6), kWrittenTime));
  EXPECT_EQ(after[kStatusLine], '\x0a');
  after.replace(kTimeOfCreation, 6, before.substr(kTimeOfCreation, 6));
  after[kStatusLine] = before[kStatusLine];
  EXPECT_EQ(after, before);
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& rowInfo) { return rowInfo.param == SIGTERM ? "Term" : "Int"; });

TEST_F(DoorLifecycleTest, ConfigInStartDirectoryNeedsNoRa) {
  Install({"--config-in-start-dir"});
  Outcome run = RunDoorAndStop(SIGTERM, Env(false));
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_NE(Log().find("User Enters vOSK's Tv-Vantor"), std::string::npos);
  EXPECT_TRUE(std::regex_match(ExitInfo().substr(kTimeOfCreation, 6), kWrittenTime));
}

// Paths inside the files as C:\..., the drive mapped as --print-env says.
TEST_F(DoorLifecycleTest, DosPathsInTheConfiguration) {
  Install({"--dos-paths"});
  Outcome printed = RunProgram({TVV_RA_SETUP_BINARY, dir.path(), "--dos-paths", "--print-env"}, "", {});
  ASSERT_EQ(printed.exitCode, 0) << printed.standardError;
  std::map<std::string, std::string> env;
  const std::regex assignment("^(\\w+)=(.*)$", std::regex::multiline);
  for (std::sregex_iterator it(printed.standardOutput.begin(), printed.standardOutput.end(), assignment), end;
       it != end; ++it) {
    env[(*it)[1]] = (*it)[2];
  }
  ASSERT_EQ(env.count("RA_DRIVE_C"), 1u) << printed.standardOutput;
  ASSERT_TRUE(env["RA"].starts_with("C:")) << printed.standardOutput;
  Outcome run = RunDoorAndStop(SIGTERM, env);
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_NE(Log().find("User Enters vOSK's Tv-Vantor"), std::string::npos);
  EXPECT_TRUE(std::regex_match(ExitInfo().substr(kTimeOfCreation, 6), kWrittenTime));
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

// A binary installed apart from the door's directory (the build's own here,
// with no listings beside it) finds the listings through --door-dir.
TEST_F(DoorLifecycleTest, DoorDirectoryFromTheCommandLine) {
  Install({});
  Outcome run = RunDoorAndStop(SIGTERM, Env(), {TVV_DOOR_BINARY, "--door-dir", dir / "DOOR"});
  EXPECT_EQ(run.exitCode, 0) << run.standardError;
  EXPECT_TRUE(std::regex_match(Log(), std::regex(LogLine("User Enters vOSK's Tv-Vantor")))) << Log();
}

TEST_F(DoorLifecycleTest, MissingExitInfo) {
  Install({"--no-exitinfo"});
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
  Install({});
  const std::string before = ExitInfo();
  VirtualProcess process(dir.path());
  LinuxFiles files(process);
  std::unique_ptr<FileHandle> held;
  ASSERT_EQ(files.Open(dir / "NODE1/EXITINFO.BBS", Access::Read, Share::DenyWrite, Disposition::OpenExisting, held),
            0);
  Outcome run = RunDoorAndStop(SIGTERM, Env());
  held.reset();
  EXPECT_EQ(run.exitCode, 5);  // access denied: the BBS must not take the record for written back
  EXPECT_NE(run.standardError.find("Error while opening: " + dir.path() + "/NODE1/EXITINFO.BBS (Write)\n"
                                   "Please check this out and run again.\n"),
            std::string::npos)
      << run.standardError;
  EXPECT_EQ(ExitInfo(), before);
  // The handler stopped at the write-back, but the activity file goes.
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

struct RunTimeErrorRow {
  const char* name;
  void (*spoil)(const TempDir&);
  int errorNumber;
};
void PrintTo(const RunTimeErrorRow& c, std::ostream* os) { *os << c.name; }

class RunTimeErrorTest : public DoorLifecycleTest, public ::testing::WithParamInterface<RunTimeErrorRow> {};

// A file that cannot be read after start: the log line with the error
// number, that number as the exit code, the record written back and the
// activity file removed.
TEST_P(RunTimeErrorTest, LogsWritesBackAndExitsWithTheNumber) {
  Install({}, false);
  GetParam().spoil(dir);
  Outcome run = RunDoor();
  EXPECT_EQ(run.exitCode, GetParam().errorNumber) << run.standardError;
  std::smatch m;
  const std::string log = Log();
  ASSERT_TRUE(std::regex_search(log, m,
                                std::regex(LogLine("Runtime error (\\d+) at [0-9A-F]{4}:[0-9A-F]{4} within door, "
                                                   "back to the BBS\\."))))
      << log;
  EXPECT_EQ(std::stoi(m[1]), GetParam().errorNumber);
  EXPECT_TRUE(std::regex_match(ExitInfo().substr(kTimeOfCreation, 6), kWrittenTime));
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunTimeErrorTest,
    ::testing::Values(
        // A listings file that opens but cannot be read (a missing one is
        // only an empty column): the same link as below, a read error.
        RunTimeErrorRow{"UnreadableListing",
                        [](const TempDir& d) {
                          std::filesystem::create_symlink("/proc/self/mem", d / "DOOR/TvProg.Dat");
                        },
                        100},
        // USERON.BBS stands in for a file that opens but cannot be read: a
        // link to the door's own memory, whose first page is never mapped.
        RunTimeErrorRow{"UnreadableUserOn",
                        [](const TempDir& d) {
                          std::filesystem::remove(d / "RA/USERON.BBS");
                          std::filesystem::create_symlink("/proc/self/mem", d / "RA/USERON.BBS");
                        },
                        100}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace e2e
