// Finding the program through PATH as a shell does: the first executable
// file, links left unresolved, relative and empty entries against the start
// directory.
#include "platform/process/path_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "platform/process/linux_process.h"
#include "support/temp_dir.h"

namespace {

// bin/tvvantor the program; link/tvvantor a link to it; plain/tvvantor a
// file nobody may run; dir/tvvantor a directory.
class SearchPathTest : public ::testing::Test {
 protected:
  SearchPathTest() {
    ::chmod(dir.Write("bin/tvvantor", "#!/bin/sh\n").c_str(), 0755);
    dir.MakeDir("link");
    ::symlink("../bin/tvvantor", (dir / "link/tvvantor").c_str());
    ::chmod(dir.Write("plain/tvvantor").c_str(), 0644);
    dir.MakeDir("dir/tvvantor");
  }
  TempDir dir;
};

struct SearchCase {
  const char* name;
  const char* searchPath;  // "@" stands for the test's directory
  const char* startDir;    // relative to the test's directory
  const char* expected;    // relative to the test's directory; "" for not found
};
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

std::string Expand(std::string_view text, const std::string& top) {
  std::string out;
  for (char ch : text) out += ch == '@' ? top : std::string(1, ch);
  return out;
}

class SearchPathTable : public SearchPathTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchPathTable, FindsTheProgramAsAShellWould) {
  const SearchCase& c = GetParam();
  const std::string found = FindOnSearchPath("tvvantor", Expand(c.searchPath, dir.path()), dir / c.startDir);
  EXPECT_EQ(found, *c.expected ? dir / c.expected : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SearchPathTable,
    ::testing::Values(
        SearchCase{"LinkNotResolved", "@/link:@/bin", "", "link/tvvantor"},
        SearchCase{"SkipsWhatCannotRun", "@/plain:@/dir:@/missing:@/bin", "", "bin/tvvantor"},
        SearchCase{"RelativeEntry", "/nowhere:link", "", "link/tvvantor"},
        SearchCase{"EmptyEntryIsTheStartDirectory", "/nowhere::@/link", "bin", "bin/tvvantor"},
        SearchCase{"TrailingEmptyEntry", "@/plain:", "bin", "bin/tvvantor"},
        SearchCase{"NotFound", "@/plain:@/dir", "", ""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// The path of the link the PATH entry names, not of the binary behind it:
// the door's directory is the one its listings sit in.
TEST_F(SearchPathTest, TheProcessTakesItsPathFromTheSearch) {
  EXPECT_EQ(RunInChild([&] {
              ::setenv("PATH", (dir / "link").c_str(), 1);
              LinuxProcess process("tvvantor");
              return process.ProgramPath() == dir / "link/tvvantor" ? 0 : 1;
            }),
            0);
}

}  // namespace
