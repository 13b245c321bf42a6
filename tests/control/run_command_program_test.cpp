// RunCommand starting a real program with fork and exec: the expanded
// metacharacters arrive as its arguments, a caller's name full of shell
// syntax stays a set of plain words, and what the program writes into
// EXITINFO.BBS is the door's afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/run_command_fixture.h"
#include "platform/process/run_program.h"

namespace control_test {
namespace {

struct CallerCase {
  const char* name;
  const char* callerName;
  std::vector<std::string> nameWords;  // what *F and *L become as arguments
};
void PrintTo(const CallerCase& c, std::ostream* os) { *os << c.name; }

class RealProgramTest : public RunCommandTest, public ::testing::WithParamInterface<CallerCase> {
 protected:
  RealProgramTest() {
    process.program = [](const std::vector<std::string>& argv) { return RunProgram(argv); };
    // Writes its arguments one a line, then gives the caller 120 minutes
    // (offset 1293 of EXITINFO.BBS, low byte first).
    script = inst.dir.Write("prog.sh", "#!/bin/sh\n"
                                       "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + inst.dir / "args.txt" +
                                           "'\n"
                                           "printf '\\170\\000' | dd of='" + inst.NodeDir() +
                                           "/EXITINFO.BBS' bs=1 seek=1293 conv=notrunc 2>/dev/null\n");
    ::chmod(script.c_str(), 0755);
  }

  std::vector<std::string> Arguments() const {
    std::vector<std::string> lines;
    std::string all = inst.dir.Read("args.txt"), line;
    for (char ch : all) {
      if (ch != '\n') {
        line += ch;
      } else {
        lines.push_back(line);
        line.clear();
      }
    }
    return lines;
  }

  // Every place a stray command could have left its file.
  bool NothingElseRan() const {
    for (const std::string& dir : {std::filesystem::current_path().string(), inst.NodeDir(), inst.dir.path()})
      for (const char* file : {"pwned", "pwned2"})
        if (std::filesystem::exists(dir + "/" + file)) return false;
    return true;
  }

  std::string script;
};

TEST_P(RealProgramTest, TheCallersNameIsOnlyEverArguments) {
  inst.exitInfo.set(exitinfo::user::name, GetParam().callerName);
  Start();
  ASSERT_TRUE(NothingElseRan());
  RunCommand(door, Text(script + " *B *N *F *L *T *P *R"));

  std::vector<std::string> expected = {"9600", "2"};
  expected.insert(expected.end(), GetParam().nameWords.begin(), GetParam().nameWords.end());
  expected.insert(expected.end(), {"60", "1", "17"});
  EXPECT_EQ(Arguments(), expected);
  EXPECT_TRUE(NothingElseRan());
  EXPECT_EQ(x().get(exitinfo::timeLimit), 120) << "the program's change to EXITINFO.BBS";
}

INSTANTIATE_TEST_SUITE_P(
    Names, RealProgramTest,
    ::testing::Values(CallerCase{"Plain", "Ann Lee", {"Ann", "Lee"}},
                      CallerCase{"Semicolon", "x; touch pwned", {"x;", "touch", "pwned"}},
                      CallerCase{"Substitutions", "x;touch pwned $(touch pwned2)",
                                 {"x;touch", "pwned", "$(touch", "pwned2)"}},
                      CallerCase{"Backquotes", "a`touch pwned`|touch pwned2", {"a`touch", "pwned`|touch", "pwned2"}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace control_test
