// Directory search: DOS wildcards, letter case, attribute masks, and the
// wildcard matcher on its own.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/files/linux_files.h"
#include "platform/pure/dos_wildcard.h"
#include "platform/virtual/virtual_process.h"
#include "support/temp_dir.h"

namespace {

struct FindCase {
  const char* pattern;
  std::uint8_t mask;
  const char* found;  // nullptr: nothing found
  int error;          // when nothing is found
};

void PrintTo(const FindCase& c, std::ostream* out) { *out << c.pattern << " mask " << int(c.mask); }

class FindFirstTest : public ::testing::TestWithParam<FindCase> {
 protected:
  FindFirstTest() : process(dir / "RA"), files(process) {
    dir.Write("RA/CONFIG.RA", "0123456789");
    dir.Write("RA/Modem.Ra", "m");
    dir.Write("RA/README", "r");
    dir.Write("RA/.hidden", "h");
    dir.Write("RA/TvProg.Dat", "t");
    dir.MakeDir("RA/MsgBase");
    ::mkfifo((dir / "RA/pipe.ra").c_str(), 0600);
    process.SetEnv("RA_DRIVE_C", dir.path());
  }

  TempDir dir;
  VirtualProcess process;
  LinuxFiles files;
};

TEST_P(FindFirstTest, FindsTheFirstMatchingEntry) {
  const FindCase& c = GetParam();
  DirEntry entry;
  const int result = files.FindFirst(c.pattern, c.mask, entry);
  if (c.found) {
    ASSERT_EQ(result, 0);
    EXPECT_EQ(entry.name, c.found);
    EXPECT_EQ(entry.hostPath, dir / (std::string("RA/") + c.found));
  } else {
    EXPECT_EQ(result, c.error);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FindFirstTest,
    ::testing::Values(
        FindCase{"Config.RA", 0, "CONFIG.RA", 0},          // a plain name, any case
        FindCase{"config.ra", dos_attr::kAnyEntry, "CONFIG.RA", 0},
        FindCase{"*.RA", 0, "CONFIG.RA", 0},               // first in name order; the pipe is a system entry
        FindCase{"M*.R?", 0, "Modem.Ra", 0},
        FindCase{"m????.ra", 0, "Modem.Ra", 0},
        FindCase{"TVPROG.D??", 0, "TvProg.Dat", 0},
        FindCase{"*.*", 0, "CONFIG.RA", 0},
        FindCase{"README.", 0, "README", 0},               // a trailing dot: no extension
        FindCase{"*.XYZ", 0, nullptr, 2},
        FindCase{"MsgBase", 0, nullptr, 2},                // a directory needs bit 10h
        FindCase{"msgbase", dos_attr::kDirectory, "MsgBase", 0},
        FindCase{".hidden", 0, nullptr, 2},                // a dot file counts as hidden
        FindCase{".HIDDEN", dos_attr::kHidden, ".hidden", 0},
        FindCase{"pipe.ra", 0, nullptr, 2},
        FindCase{"pipe.ra", dos_attr::kSystem, "pipe.ra", 0},
        FindCase{"C:\\RA\\*.Dat", 0, "TvProg.Dat", 0},     // through the drive mapping
        FindCase{"c:\\ra\\msgbase\\..\\modem.*", 0, "Modem.Ra", 0},
        FindCase{"NODIR\\*.*", dos_attr::kAnyEntry, nullptr, 3},
        FindCase{"Q:\\*.*", 0, nullptr, 3},
        FindCase{"C:\\RA\\", 0, nullptr, 2}));

TEST_F(FindFirstTest, ReportsAttributesAndSize) {
  ::chmod((dir / "RA/README").c_str(), 0444);
  DirEntry entry;
  ASSERT_EQ(files.FindFirst("config.ra", 0, entry), 0);
  EXPECT_EQ(entry.attributes, dos_attr::kArchive);
  EXPECT_EQ(entry.size, 10u);
  ASSERT_EQ(files.FindFirst("readme", 0, entry), 0);
  EXPECT_EQ(entry.attributes, dos_attr::kArchive | dos_attr::kReadOnly);
  ASSERT_EQ(files.FindFirst("MSGBASE", dos_attr::kAnyEntry, entry), 0);
  EXPECT_EQ(entry.attributes, dos_attr::kDirectory);
}

TEST_F(FindFirstTest, AnExactSpellingIsFoundBeforeOtherCases) {
  dir.Write("RA/config.ra", "lower");
  DirEntry entry;
  ASSERT_EQ(files.FindFirst("config.ra", 0, entry), 0);
  EXPECT_EQ(entry.name, "config.ra");
  ASSERT_EQ(files.FindFirst("Config.Ra", 0, entry), 0);
  EXPECT_EQ(entry.name, "CONFIG.RA");
}

struct WildcardCase {
  const char* name;
  const char* pattern;
  bool matches;
};

void PrintTo(const WildcardCase& c, std::ostream* out) { *out << c.name << " ~ " << c.pattern; }

class DosWildcards : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(DosWildcards, Match) {
  EXPECT_EQ(MatchesDosPattern(GetParam().name, GetParam().pattern), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosWildcards,
                         ::testing::Values(WildcardCase{"CONFIG.RA", "config.ra", true},
                                           WildcardCase{"CONFIG.RA", "CONFIG.R", false},
                                           WildcardCase{"CONFIG.RA", "*", true},
                                           WildcardCase{"README", "*.*", true},
                                           WildcardCase{"README", "*.", true},
                                           WildcardCase{"README.TXT", "*.", false},
                                           WildcardCase{"TVVANTOR.ANS", "TVVANTOR.*", true},
                                           WildcardCase{"TVVANTOR.ANS", "TVV*.A?S", true},
                                           WildcardCase{"TVVANTOR", "TVVANTOR.*", false},
                                           WildcardCase{"FILE.TXT", "FILE????.TXT", true},  // ? pads short names
                                           WildcardCase{"FILE1234.TXT", "FILE????.TXT", true},
                                           WildcardCase{"FILE12345.TXT", "FILE????.TXT", false},
                                           WildcardCase{"A.B", "A?B", false},  // ? never stands for the dot
                                           WildcardCase{"NODE12.RA", "NODE*.RA", true},
                                           WildcardCase{"", "?", true},
                                           WildcardCase{"README", "readme.", true},  // plain names too
                                           WildcardCase{"README.", "readme.", true},
                                           WildcardCase{"README.TXT", "readme.", false},
                                           WildcardCase{"CONFIG.RA", "CONFIG.RAL", false},
                                           WildcardCase{"CONFIG.RAL", "CONFIG.RA", false},
                                           WildcardCase{"A[", "a{", false},
                                           WildcardCase{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab",
                                                        "*a*a*a*a*a*a*a*a*a*a*a*a*c", false}));

}  // namespace
