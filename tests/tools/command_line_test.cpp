// ra-setup's command line: refused requests exit 2 and write nothing, failed
// writes exit 1, files left out on request, and the door's program directory.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "ra_setup_run.h"

namespace {

namespace fs = std::filesystem;

struct RefusedCase {
  const char* name;
  std::vector<std::string> options;
  const char* messagePart;  // the message names what was wrong
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedTest : public ::testing::TestWithParam<RefusedCase>, protected Installation {};

TEST_P(RefusedTest, ExitsTwoAndWritesNothing) {
  RunResult r = Install(GetParam().options);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find(GetParam().messagePart), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(fs::exists(root)) << "something was written before the refusal";
}

const std::string kLongPath = "/" + std::string(58, 'p') + "/LOG";

INSTANTIATE_TEST_SUITE_P(
    Requests, RefusedTest,
    ::testing::Values(
        RefusedCase{"UnknownOption", {"--bogus"}, "--bogus"},
        RefusedCase{"MissingValue", {"--node"}, "--node"},
        RefusedCase{"FlagWithValue", {"--rip=1"}, "--rip"},
        RefusedCase{"NodeZero", {"--node", "0"}, "--node"},
        RefusedCase{"NodeTooHigh", {"--node", "256"}, "--node"},
        RefusedCase{"NotANumber", {"--security", "12x"}, "--security"},
        RefusedCase{"SecurityTooHigh", {"--security", "65536"}, "--security"},
        RefusedCase{"ElapsedTooLow", {"--elapsed", "-32769"}, "--elapsed"},
        RefusedCase{"BaudTooHigh", {"--baud", "115200"}, "--baud"},
        RefusedCase{"ComTwoDigits", {"--com", "10"}, "--com"},
        RefusedCase{"VersionNotHex", {"--config-version", "0x02G0"}, "--config-version"},
        RefusedCase{"VersionTooWide", {"--config-version", "0x10000"}, "--config-version"},
        RefusedCase{"PagingWithoutMinutes", {"--paging", "8-22"}, "--paging"},
        RefusedCase{"SysopCommandEleven", {"--sysop-command", "11=X"}, "--sysop-command"},
        RefusedCase{"SysopCommandWithoutNumber", {"--sysop-command", "X"}, "--sysop-command"},
        RefusedCase{"UnknownField", {"--set", "user.shoeSize=9"}, "user.shoeSize"},
        RefusedCase{"FieldOutOfRange", {"--set", "user.security=70000"}, "user.security"},
        RefusedCase{"LimitWithThreeDownloads", {"--limit", "10=30:1,2,3"}, "--limit"},
        RefusedCase{"LogPathTooLong", {"--log", kLongPath}, kLongPath.c_str()},
        RefusedCase{"SemaphoreTooLong", {"--semaphore", kLongPath}, "semaphore"},
        RefusedCase{"RalFileTooLong", {"--add-language", "X=" + kLongPath}, ".RAL"},
        RefusedCase{"SecondDirectory", {"other"}, "other"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

class CommandLineTest : public ::testing::Test, protected Installation {};

TEST_F(CommandLineTest, DirectoryTooDeepForThePathFields) {
  // DIR/RA/MSGBASE/ must fit a field of 60 characters.
  const std::string deep = dir / std::string(50, 'd');
  RunResult r = RunRaSetup(dir, {deep});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("60"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(deep), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(deep));
}

TEST_F(CommandLineTest, NoDirectoryIsRefused) {
  RunResult r = RunRaSetup(dir, {"--node", "2"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("usage"), std::string::npos) << r.err;
}

TEST_F(CommandLineTest, FailedWriteExitsOne) {
  dir.Write("bbs", "a file where the installation's directory should be");
  RunResult r = Install({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(root), std::string::npos) << r.err;
}

TEST_F(CommandLineTest, UnwritableFileExitsOne) {
  // A directory in the place of a file: opening it for writing fails.
  dir.MakeDir("bbs/RA/CONFIG.RA");
  RunResult r = Install({});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("CONFIG.RA"), std::string::npos) << r.err;
}

struct LeftOutCase {
  const char* option;
  std::vector<std::string> absent;
};
void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.option; }

class LeftOutTest : public ::testing::TestWithParam<LeftOutCase>, protected Installation {};

// Each file is left out alone, also when an earlier run wrote it.
TEST_P(LeftOutTest, OnlyThatFileIsMissing) {
  InstallOk();
  InstallOk({GetParam().option});
  const std::vector<std::string> all = {
      "RA/CONFIG.RA",   "RA/MODEM.RA",  "NODE1/EXITINFO.BBS", "NODE1/DORINFO1.DEF",
      "RA/USERON.BBS",  "RA/LANGUAGE.RA", "RA/ENGLISH.RAL",   "RA/LIMITS.RA",
      "RA/PAGESTAT.RA", "RA/FGROUPS.RA", "RA/MGROUPS.RA"};
  for (const std::string& file : all) {
    bool leftOut = std::find(GetParam().absent.begin(), GetParam().absent.end(), file) !=
                   GetParam().absent.end();
    EXPECT_EQ(Exists(file), !leftOut) << file;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, LeftOutTest,
    ::testing::Values(LeftOutCase{"--no-config", {"RA/CONFIG.RA"}},
                      LeftOutCase{"--no-modem", {"RA/MODEM.RA"}},
                      LeftOutCase{"--no-exitinfo", {"NODE1/EXITINFO.BBS"}},
                      LeftOutCase{"--no-dorinfo", {"NODE1/DORINFO1.DEF"}},
                      LeftOutCase{"--no-useron", {"RA/USERON.BBS"}},
                      LeftOutCase{"--no-language", {"RA/LANGUAGE.RA", "RA/ENGLISH.RAL"}},
                      LeftOutCase{"--no-limits", {"RA/LIMITS.RA"}},
                      LeftOutCase{"--no-pagestat", {"RA/PAGESTAT.RA"}}),
    [](const auto& rowInfo) {
      std::string name;
      for (char ch : std::string(rowInfo.param.option + 5)) name += ch == '-' ? '_' : ch;
      return name;
    });

TEST_F(CommandLineTest, DoorDirectoryLinksTheBinaryAndCopiesItsFiles) {
  const std::string binary = dir.Write("build/tvvantor-binary", "#!/bin/sh\n");
  dir.Write("doorfiles/Tvvantor.ANS", "\x1b[2J screen");
  dir.Write("doorfiles/TvProg.Dat", "listing");
  dir.MakeDir("doorfiles/subdir");
  InstallOk({"--door", binary, "--door-files", dir / "doorfiles"});
  const fs::path link = root + "/DOOR/tvvantor";
  ASSERT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), fs::path(binary));
  EXPECT_EQ(Read("DOOR/Tvvantor.ANS"), "\x1b[2J screen");
  EXPECT_EQ(Read("DOOR/TvProg.Dat"), "listing");
  EXPECT_FALSE(Exists("DOOR/subdir"));

  // Running again replaces the link and the copies.
  dir.Write("doorfiles/TvProg.Dat", "changed");
  InstallOk({"--door", binary, "--door-files", dir / "doorfiles"});
  EXPECT_EQ(Read("DOOR/TvProg.Dat"), "changed");
}

TEST_F(CommandLineTest, DoorDirectoryEmptyByDefault) {
  InstallOk();
  ASSERT_TRUE(fs::is_directory(root + "/DOOR"));
  EXPECT_TRUE(fs::is_empty(root + "/DOOR"));
}

TEST_F(CommandLineTest, MissingDoorInputsAreRefused) {
  RunResult r = Install({"--door", dir / "no-such-binary"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("no-such-binary"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(root)) << "something was written before the refusal";
  r = Install({"--door-files", dir / "no-such-dir"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("no-such-dir"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(root)) << "something was written before the refusal";
}

TEST_F(CommandLineTest, HelpPrintsUsage) {
  RunResult r = RunRaSetup(dir, {"--help"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("usage: ra-setup DIR"), std::string::npos);
}

}  // namespace
