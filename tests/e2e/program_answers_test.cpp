// The built door and its tools as a new user meets them: --help on standard
// output with exit code 0, --version with the one version of the build, a
// wrong option answered with the usage on standard error and exit code 2.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>

#include "door_lifecycle_support.h"
#include "platform/process/version.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::string Beside(const char* name) {
  return (std::filesystem::path(TVV_DOOR_BINARY).parent_path() / name).string();
}

struct AnswerRow {
  const char* name;
  const char* program;  // built beside the door
  std::vector<std::string> args;
  int exitCode;
  std::string out;  // what standard output starts with; standard error then stays empty
  std::string err;  // what standard error holds; standard output then stays empty
};
void PrintTo(const AnswerRow& row, std::ostream* os) { *os << row.name; }

class ProgramAnswersTest : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(ProgramAnswersTest, AnswerOnTheRightStreamWithTheRightCode) {
  const AnswerRow& row = GetParam();
  std::vector<std::string> argv = {Beside(row.program)};
  argv.insert(argv.end(), row.args.begin(), row.args.end());
  // None of these should get as far as serving a viewer; should one ever
  // do, its socket is the test's own, not the one every run shares.
  TempDir runtime;
  const Outcome outcome = RunProgram(argv, "", {{"XDG_RUNTIME_DIR", runtime.path()}});
  EXPECT_EQ(outcome.exitCode, row.exitCode) << outcome.standardError;
  if (row.err.empty()) {
    EXPECT_THAT(outcome.standardOutput, StartsWith(row.out));
    EXPECT_EQ(outcome.standardError, "");
  } else {
    EXPECT_THAT(outcome.standardError, HasSubstr(row.err));
    EXPECT_THAT(outcome.standardError, HasSubstr("usage: "));
    EXPECT_EQ(outcome.standardOutput, "");
  }
}

const std::string kVersion = kTvvantorVersion;

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramAnswersTest,
    ::testing::Values(
        AnswerRow{"DoorHelp", "tvvantor", {"--help"}, 0, "usage: tvvantor ", ""},
        AnswerRow{"DoorShortHelp", "tvvantor", {"-h"}, 0, "usage: tvvantor ", ""},
        AnswerRow{"RaSetupHelpListsOptions", "ra-setup", {"-h"}, 0, "usage: ra-setup DIR [options]\nWrites", ""},
        AnswerRow{"DoorVersion", "tvvantor", {"--version"}, 0, "tvvantor " + kVersion + "\n", ""},
        AnswerRow{"DoorVersionAfterALineForm", "tvvantor", {"--stdio", "--version"}, 0, "tvvantor " + kVersion, ""},
        AnswerRow{"DoorBadOption", "tvvantor", {"--hepl"}, 2, "", "unknown argument '--hepl'"},
        AnswerRow{"DoorDirMissing", "tvvantor", {"--door-dir", "/no/such/door/dir"}, 2, "", "--door-dir needs a directory"},
        AnswerRow{"RaSetupHelp", "ra-setup", {"--help"}, 0, "usage: ra-setup DIR", ""},
        AnswerRow{"RaSetupVersion", "ra-setup", {"--version"}, 0, "ra-setup (tvvantor) " + kVersion + "\n", ""},
        AnswerRow{"RaSetupBadOption", "ra-setup", {"/tmp/x", "--hepl"}, 2, "", "unknown option --hepl"},
        AnswerRow{"DoorhostHelp", "doorhost", {"--help"}, 0, "usage: doorhost --bbs DIR", ""},
        AnswerRow{"DoorhostVersion", "doorhost", {"--version"}, 0, "doorhost (tvvantor) " + kVersion + "\n", ""},
        AnswerRow{"DoorhostBadOption", "doorhost", {"--hepl"}, 2, "", "unknown option \"--hepl\""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace e2e
