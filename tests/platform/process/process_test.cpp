// The Linux process services: the program's path, directories, running
// programs without a shell, signal flags; and the virtual process.
#include "platform/process/linux_process.h"

#include <csignal>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "platform/files/dos_error.h"
#include "platform/virtual/virtual_process.h"
#include "support/temp_dir.h"

namespace {

struct ProgramPathCase {
  const char* argv0;
  const char* expected;
};

void PrintTo(const ProgramPathCase& c, std::ostream* out) { *out << c.argv0; }

class ProgramPaths : public ::testing::TestWithParam<ProgramPathCase> {};

TEST_P(ProgramPaths, MakeArgv0AbsoluteWithoutResolvingLinks) {
  EXPECT_EQ(AbsoluteProgramPath(GetParam().argv0, "/srv/bbs/node1"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Argv0, ProgramPaths,
                         ::testing::Values(ProgramPathCase{"./tvvantor", "/srv/bbs/node1/tvvantor"},
                                           ProgramPathCase{"doors/tv/tvvantor", "/srv/bbs/node1/doors/tv/tvvantor"},
                                           ProgramPathCase{"../doors//tvvantor", "/srv/bbs/node1/../doors/tvvantor"},
                                           ProgramPathCase{"/opt/doors/./tvvantor", "/opt/doors/tvvantor"},
                                           ProgramPathCase{"tvvantor", ""}));  // found on PATH

// Every LinuxProcess below lives in a child: it installs signal handlers
// that would otherwise stay in the test runner.
TEST(LinuxProcess, ProgramPathFallsBackToTheExecutableWhenPathHoldsNoSuchProgram) {
  EXPECT_EQ(RunInChild([] {
              LinuxProcess process("tvvantor-on-no-path");
              const std::string path = process.ProgramPath();
              if (path.empty() || path.front() != '/') return 1;
              return path.find("test_platform") != std::string::npos ? 0 : 2;
            }),
            0);
}

TEST(LinuxProcess, ChangeDirFollowsDosPathsAndReportsDosErrors) {
  TempDir dir;
  dir.MakeDir("RA/Node1");
  dir.Write("RA/CONFIG.RA");
  ::setenv("RA_DRIVE_C", dir.path().c_str(), 1);
  EXPECT_EQ(RunInChild([&] {
              LinuxProcess process("./tvvantor");
              if (process.ChangeDir("c:\\ra\\node1") != 0) return 1;
              if (process.CurrentDir() != dir / "RA/Node1") return 2;
              if (process.ChangeDir("..") != 0 || process.CurrentDir() != dir / "RA") return 3;
              if (process.ChangeDir("NoSuchDir") != dos_error::kPathNotFound) return 4;
              if (process.ChangeDir("CONFIG.RA") != dos_error::kPathNotFound) return 5;
              if (process.ChangeDir("Q:\\") != dos_error::kInvalidDrive) return 6;
              if (process.CurrentDir() != dir / "RA") return 7;  // failures leave it where it was
              return process.GetEnv("RA_DRIVE_C") == dir.path() && !process.GetEnv("TVV_SURELY_UNSET") ? 0 : 8;
            }),
            0);
  ::unsetenv("RA_DRIVE_C");
}

TEST(LinuxProcess, RunPassesArgumentsUnchangedWithoutAShell) {
  TempDir dir;
  const std::string source = dir.Write("source", "text");
  const std::string tricky = dir / "x; touch PWNED $(touch PWNED2) `touch PWNED3` > y *";
  EXPECT_EQ(RunInChild([&] {
              LinuxProcess process("tvvantor");
              return process.Run({"cp", source, tricky});
            }),
            0);
  EXPECT_EQ(dir.Read(std::string_view(tricky).substr(dir.path().size() + 1)), "text")
      << "the metacharacters must reach cp as one file name";
  for (const char* name : {"PWNED", "PWNED2", "PWNED3", "y"}) EXPECT_FALSE(dir.Exists(name)) << name;
  EXPECT_FALSE(std::ifstream("PWNED").good());
}

struct RunCase {
  std::vector<std::string> argv;
  int status;
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << testing::PrintToString(c.argv); }

class RunStatus : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunStatus, ReportsHowTheProgramEnded) {
  // The status comes back through the child's exit code, shifted so -1 fits.
  EXPECT_EQ(RunInChild([&] {
              LinuxProcess process("tvvantor");
              return process.Run(GetParam().argv) + 1;
            }),
            GetParam().status + 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, RunStatus,
                         ::testing::Values(RunCase{{"true"}, 0}, RunCase{{"false"}, 1},
                                           RunCase{{"/bin/sh", "-c", "exit 42"}, 42},
                                           RunCase{{"/bin/sh", "-c", "kill -KILL $$"}, 128 + SIGKILL},
                                           RunCase{{"tvv-no-such-program"}, -1},
                                           RunCase{{"/nonexistent/dir/prog"}, -1}, RunCase{{}, -1},
                                           RunCase{{""}, -1}));

TEST(LinuxProcess, ProgramsStartWithDefaultSignalHandling) {
  // The door ignores SIGPIPE; a program it runs must not inherit that.
  TempDir dir;
  const std::string out = dir / "sigign";
  EXPECT_EQ(RunInChild([&] {
              LinuxProcess process("tvvantor");
              return process.Run({"/bin/sh", "-c", "grep SigIgn /proc/self/status > \"$1\"", "sh", out});
            }),
            0);
  EXPECT_EQ(dir.Read("sigign"), "SigIgn:\t0000000000000000\n");
}

struct SignalCase {
  int signal;
  bool terminates;
  bool hangsUp;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << "signal " << c.signal; }

class SignalFlags : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalFlags, SetTheRightFlagAndLeaveTheProcessRunning) {
  const SignalCase c = GetParam();
  EXPECT_EQ(RunInChild([&] {
              LinuxProcess process("tvvantor");
              if (process.TerminationRequested() || process.HangUpSignalled()) return 1;
              ::raise(c.signal);
              if (process.TerminationRequested() != c.terminates) return 2;
              return process.HangUpSignalled() == c.hangsUp ? 0 : 3;
            }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalFlags,
                         ::testing::Values(SignalCase{SIGTERM, true, false}, SignalCase{SIGINT, true, false},
                                           SignalCase{SIGHUP, false, true}, SignalCase{SIGPIPE, false, false},
                                           SignalCase{SIGXFSZ, false, false}));

TEST(LinuxProcess, InterruptWhileAProgramRunsDoesNotEndTheDoor) {
  EXPECT_EQ(RunInChild([] {
              LinuxProcess process("tvvantor");
              // The program sends SIGINT to the door, as Ctrl-C at the terminal does.
              process.Run({"/bin/sh", "-c", "kill -INT $PPID"});
              if (process.TerminationRequested()) return 1;
              ::raise(SIGINT);  // afterwards SIGINT counts again
              return process.TerminationRequested() ? 0 : 2;
            }),
            0);
}

TEST(VirtualProcess, KeepsItsDirectoryEnvironmentAndRunsInMemory) {
  TempDir dir;
  dir.MakeDir("RA/Node1");
  VirtualProcess process(dir.path());
  process.SetEnv("RA_DRIVE_C", dir.path());
  EXPECT_EQ(process.ChangeDir("C:\\ra\\NODE1"), 0);
  EXPECT_EQ(process.CurrentDir(), dir / "RA/Node1");
  EXPECT_EQ(process.ChangeDir("C:\\RA\\Missing"), dos_error::kPathNotFound);
  EXPECT_EQ(process.ChangeDir("D:\\"), dos_error::kInvalidDrive);
  EXPECT_EQ(process.CurrentDir(), dir / "RA/Node1");
  EXPECT_EQ(process.GetEnv("RA_DRIVE_C"), dir.path());
  process.UnsetEnv("RA_DRIVE_C");
  EXPECT_FALSE(process.GetEnv("RA_DRIVE_C"));

  process.SetRunStatus(3);
  EXPECT_EQ(process.Run({"command.com", "/c", "dir"}), 3);
  ASSERT_EQ(process.runs().size(), 1u);
  EXPECT_EQ(process.runs()[0], (std::vector<std::string>{"command.com", "/c", "dir"}));
  EXPECT_EQ(process.runDirs()[0], dir / "RA/Node1");

  EXPECT_FALSE(process.TerminationRequested());
  process.SetTerminationRequested(true);
  process.SetHangUpSignalled(true);
  EXPECT_TRUE(process.TerminationRequested());
  EXPECT_TRUE(process.HangUpSignalled());
}

}  // namespace
