// The door's command line for an installed program: --help and --version
// answer instead of running the door, and --door-dir names a directory with
// any form of the door; the door's process then lives in that directory.
#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "platform/line/command_line.h"
#include "platform/process/linux_process.h"
#include "platform/process/program_identity.h"
#include "platform/process/version.h"
#include "support/temp_dir.h"

namespace {

struct AnswerCase {
  std::vector<std::string_view> args;
  bool help, version;
};
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << testing::PrintToString(c.args); }

class AnswerLines : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerLines, AskForTheAnswerAndNoDoor) {
  const CommandLine parsed = ParseCommandLine(GetParam().args);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.helpAsked, GetParam().help);
  EXPECT_EQ(parsed.versionAsked, GetParam().version);
}

// The first of them counts, and what follows it is never looked at.
INSTANTIATE_TEST_SUITE_P(Forms, AnswerLines,
                         ::testing::Values(AnswerCase{{"--help"}, true, false},
                                           AnswerCase{{"--version"}, false, true},
                                           AnswerCase{{"--stdio", "--help"}, true, false},
                                           AnswerCase{{"--version", "--help"}, false, true},
                                           AnswerCase{{"--help", "--no-such-option"}, true, false},
                                           AnswerCase{{"--stdio"}, false, false}));

TEST(CommandLineAnswers, AWrongOptionBeforeThemIsStillAUsageError) {
  const CommandLine parsed = ParseCommandLine({"--sockets", "--help"});
  EXPECT_FALSE(parsed.ok());
  EXPECT_FALSE(parsed.helpAsked);
}

TEST(CommandLineAnswers, UsageNamesEveryOptionAndVersionTheBuildsVersion) {
  for (const char* option : {"--socket", "--raw", "--stdio", "--attach", "--utf8", "--door-dir", "--help", "--version"})
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;
  EXPECT_EQ(VersionText(), std::string("tvvantor ") + kTvvantorVersion + "\n");
  EXPECT_EQ(VersionText("tvvantor-ra-setup"), std::string("tvvantor-ra-setup (tvvantor) ") + kTvvantorVersion + "\n");
}

TEST(CommandLineAnswers, ProgramNameIsThePathsLastComponent) {
  EXPECT_EQ(ProgramName("/usr/bin/tvvantor-doorhost", "doorhost"), "tvvantor-doorhost");
  EXPECT_EQ(ProgramName("ra-setup", "x"), "ra-setup");
  EXPECT_EQ(ProgramName("/usr/bin/", "doorhost"), "doorhost");
  EXPECT_EQ(ProgramName("", "doorhost"), "doorhost");
}

class DoorDirTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(DoorDirTest, GoesWithEveryFormOfTheDoor) {
  const std::string doorDir = dir.MakeDir("door");
  const std::vector<std::vector<std::string_view>> forms = {
      {}, {"--stdio"}, {"--socket", "3"}, {"--socket", "3", "--raw"}, {"--stdio", "--utf8"}};
  for (std::vector<std::string_view> args : forms) {
    args.insert(args.begin(), {"--door-dir", doorDir});
    const CommandLine parsed = ParseCommandLine(args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.options.doorDir, doorDir);
  }
  EXPECT_EQ(ParseCommandLine({"--stdio"}).options.doorDir, "");
}

TEST_F(DoorDirTest, NeedsADirectory) {
  const std::string file = dir.Write("listing");
  for (const std::string& value : {dir / "missing", file, std::string()}) {
    const CommandLine parsed = ParseCommandLine({"--stdio", "--door-dir", value});
    ASSERT_FALSE(parsed.ok()) << value;
    EXPECT_NE(parsed.error.find("--door-dir needs a directory, not '" + value + "'"), std::string::npos)
        << parsed.error;
    EXPECT_NE(parsed.error.find(UsageText()), std::string::npos);
  }
  EXPECT_NE(ParseCommandLine({"--door-dir"}).error.find("--door-dir needs a value"), std::string::npos);
  EXPECT_NE(ParseCommandLine({"--door-dir", dir.path(), "--door-dir", dir.path()}).error.find("given twice"),
            std::string::npos);
  // The viewer has no door directory of its own.
  EXPECT_NE(ParseCommandLine({"--attach", "1", "--door-dir", dir.path()}).error.find("--attach goes alone"),
            std::string::npos);
}

// Relative to the start directory, links kept, the program's own name in it.
TEST_F(DoorDirTest, TheProgramPathIsInTheDoorDirectory) {
  dir.MakeDir("node1");
  EXPECT_EQ(RunInChild([&] {
              if (::chdir((dir / "node1").c_str()) != 0) return 1;
              if (LinuxProcess("/usr/bin/tvvantor", "../door/").ProgramPath() != dir / "node1/../door/tvvantor")
                return 2;
              if (LinuxProcess("tvvantor", "/srv/door").ProgramPath() != "/srv/door/tvvantor") return 3;
              return LinuxProcess("", "/srv/door").ProgramPath() == "/srv/door/tvvantor" ? 0 : 4;
            }),
            0);
}

}  // namespace
