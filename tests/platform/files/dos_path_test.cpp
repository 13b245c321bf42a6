// DOS path resolution: drive mapping, separators, letter case, "." and "..".
#include "platform/files/dos_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/files/files.h"
#include "platform/virtual/virtual_process.h"
#include "support/temp_dir.h"

namespace {

// A BBS tree with names in the spellings sysops actually leave on disk.
class DosPathTest : public ::testing::Test {
 protected:
  DosPathTest() {
    dir.Write("RA/CONFIG.RA");
    dir.Write("RA/MsgBase/MSGINFO.BBS");
    dir.Write("RA/Node1/EXITINFO.BBS");
    dir.MakeDir("home");
    process.SetEnv("RA_DRIVE_C", dir.path());
    process.SetCurrentDir(dir / "RA/Node1");
  }
  std::string Resolved(std::string_view path) {
    HostPath host = ResolveDosPath(path, process);
    EXPECT_EQ(host.error, 0) << path;
    return host.path;
  }

  TempDir dir;
  VirtualProcess process;
};

struct PathCase {
  const char* input;
  const char* expected;  // relative to the temporary directory
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.input; }

class DosPathCases : public DosPathTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(DosPathCases, ResolvesToTheHostSpelling) {
  EXPECT_EQ(Resolved(GetParam().input), dir / GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DosPathCases,
    ::testing::Values(
        PathCase{"C:\\RA\\CONFIG.RA", "RA/CONFIG.RA"},              // drive and backslashes
        PathCase{"c:\\ra\\config.ra", "RA/CONFIG.RA"},              // lower-case drive and names
        PathCase{"C:\\RA\\Config.Ra", "RA/CONFIG.RA"},
        PathCase{"c:\\ra\\msgbase\\MsgInfo.Bbs", "RA/MsgBase/MSGINFO.BBS"},
        PathCase{"C:/RA/MSGBASE/", "RA/MsgBase"},                   // trailing separator dropped
        PathCase{"Exitinfo.Bbs", "RA/Node1/EXITINFO.BBS"},          // relative to the current directory
        PathCase{"..\\config.ra", "RA/CONFIG.RA"},
        PathCase{".\\.\\exitinfo.bbs", "RA/Node1/EXITINFO.BBS"},
        PathCase{"C:\\RA\\Node1\\..\\MsgBase\\.\\msginfo.bbs", "RA/MsgBase/MSGINFO.BBS"},
        PathCase{"C:\\..\\..\\RA\\CONFIG.RA", "RA/CONFIG.RA"},      // ".." stops at the drive's root
        PathCase{"..\\..\\..\\..\\RA\\CONFIG.RA", "RA/CONFIG.RA"},    // also from the current directory
        PathCase{"\\RA\\CONFIG.RA", "RA/CONFIG.RA"},                // rooted: root of the current drive
        PathCase{"C:exitinfo.bbs", "RA/Node1/EXITINFO.BBS"},        // drive-relative, current dir on C
        PathCase{"C:\\RA\\New.Dat", "RA/New.Dat"},                  // missing file kept as written
        PathCase{"c:\\ra\\NewDir\\Sub\\File.Txt", "RA/NewDir/Sub/File.Txt"},  // and all after it
        PathCase{"C:\\RA\\CONFIG.RA\\X", "RA/CONFIG.RA/X"}));        // below a file: nothing to scan

TEST_F(DosPathTest, LinuxPathsStandAsGivenButStillMatchCase) {
  EXPECT_EQ(Resolved(dir / "RA/CONFIG.RA"), dir / "RA/CONFIG.RA");
  EXPECT_EQ(Resolved(dir / "ra/config.ra"), dir / "RA/CONFIG.RA");
  EXPECT_EQ(Resolved(dir / "RA//MsgBase/"), dir / "RA/MsgBase");
  EXPECT_EQ(Resolved("/"), "/");
}

TEST_F(DosPathTest, AnExactSpellingWinsOverACaseInsensitiveOne) {
  dir.Write("RA/config.ra", "lower");
  EXPECT_EQ(Resolved("C:\\RA\\config.ra"), dir / "RA/config.ra");
  EXPECT_EQ(Resolved("C:\\RA\\CONFIG.RA"), dir / "RA/CONFIG.RA");
  // Neither spelling: the choice must not depend on the directory's order.
  EXPECT_EQ(Resolved("C:\\RA\\Config.RA"), dir / "RA/CONFIG.RA");
}

// A path the host finds as written, one whose directory it finds as written,
// and one it finds neither way take different roads to the answer; links on
// the way must give what the component-by-component matching gives.
TEST_F(DosPathTest, LinksOnTheWayResolveAsThroughTheirTargets) {
  ASSERT_EQ(::symlink((dir / "RA").c_str(), (dir / "Bbs").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "nowhere").c_str(), (dir / "RA/Dangling").c_str()), 0);
  EXPECT_EQ(Resolved(dir / "Bbs/CONFIG.RA"), dir / "Bbs/CONFIG.RA");   // as written, through a link
  EXPECT_EQ(Resolved(dir / "Bbs/config.ra"), dir / "Bbs/CONFIG.RA");   // the last name matched beyond it
  EXPECT_EQ(Resolved(dir / "bbs/msgbase/msginfo.bbs"), dir / "Bbs/MsgBase/MSGINFO.BBS");  // the link matched too
  EXPECT_EQ(Resolved(dir / "RA/Dangling"), dir / "RA/Dangling");       // a link to nothing is still an entry
  EXPECT_EQ(Resolved(dir / "RA/dangling"), dir / "RA/Dangling");
  EXPECT_EQ(Resolved(dir / "RA/Dangling/X.Dat"), dir / "RA/Dangling/X.Dat");  // nothing to scan below it
}

TEST_F(DosPathTest, AMissingDirectoryKeepsEverythingAfterItAsWritten) {
  EXPECT_EQ(Resolved("C:\\RA\\MsgBase\\Gone\\msginfo.bbs"), dir / "RA/MsgBase/Gone/msginfo.bbs");
  EXPECT_EQ(Resolved("C:\\RA\\msgbase\\Gone\\msginfo.bbs"), dir / "RA/MsgBase/Gone/msginfo.bbs");
  EXPECT_EQ(Resolved("C:\\Ra\\Node1\\exitinfo.bbs\\x"), dir / "RA/Node1/EXITINFO.BBS/x");
}

// Nothing found is remembered between lookups: another node may make,
// rename or remove a file at any moment of the call, and the next lookup
// must see the disk as it is then.
TEST_F(DosPathTest, EachLookupSeesWhatAnotherNodeChangedSinceTheLast) {
  EXPECT_EQ(Resolved("C:\\RA\\Userdoes.1"), dir / "RA/Userdoes.1");
  dir.Write("RA/USERDOES.1");
  EXPECT_EQ(Resolved("C:\\RA\\Userdoes.1"), dir / "RA/USERDOES.1");

  ASSERT_EQ(std::rename((dir / "RA/CONFIG.RA").c_str(), (dir / "RA/Config.ra").c_str()), 0);
  EXPECT_EQ(Resolved("C:\\RA\\CONFIG.RA"), dir / "RA/Config.ra");
  dir.Write("RA/CONFIG.RA");  // an exact spelling made beside it now wins
  EXPECT_EQ(Resolved("C:\\RA\\CONFIG.RA"), dir / "RA/CONFIG.RA");

  ASSERT_EQ(std::rename((dir / "RA/MsgBase").c_str(), (dir / "RA/MSGBASE").c_str()), 0);
  EXPECT_EQ(Resolved("C:\\RA\\MsgBase\\MsgInfo.Bbs"), dir / "RA/MSGBASE/MSGINFO.BBS");
  ASSERT_EQ(std::remove((dir / "RA/MSGBASE/MSGINFO.BBS").c_str()), 0);
  EXPECT_EQ(Resolved("C:\\RA\\MsgBase\\MsgInfo.Bbs"), dir / "RA/MSGBASE/MsgInfo.Bbs");
}

TEST_F(DosPathTest, DriveRelativePathCountsFromTheRootWhenTheCurrentDirectoryIsElsewhere) {
  process.SetCurrentDir(dir / "home");
  process.SetEnv("RA_DRIVE_D", dir / "RA");
  EXPECT_EQ(Resolved("D:config.ra"), dir / "RA/CONFIG.RA");
  EXPECT_EQ(Resolved("d:\\node1\\exitinfo.bbs"), dir / "RA/Node1/EXITINFO.BBS");
}

TEST_F(DosPathTest, RootedPathWithTheCurrentDirectoryOnNoDriveIsTheHostRoot) {
  process.UnsetEnv("RA_DRIVE_C");
  EXPECT_EQ(Resolved("\\tmp"), "/tmp");
}

TEST_F(DosPathTest, RelativeDriveMappingCountsFromTheCurrentDirectory) {
  process.SetCurrentDir(dir.path());
  process.SetEnv("RA_DRIVE_E", "RA/MsgBase");
  EXPECT_EQ(Resolved("E:\\MsgInfo.bbs"), dir / "RA/MsgBase/MSGINFO.BBS");
}

TEST_F(DosPathTest, UnusablePathsReportDosErrors) {
  EXPECT_EQ(ResolveDosPath("Q:\\RA\\CONFIG.RA", process).error, dos_error::kInvalidDrive);
  process.SetEnv("RA_DRIVE_Q", "");
  EXPECT_EQ(ResolveDosPath("q:\\x", process).error, dos_error::kInvalidDrive);
  EXPECT_EQ(ResolveDosPath("", process).error, dos_error::kPathNotFound);
}

TEST(SameNameIgnoringCase, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(SameNameIgnoringCase("Config.Ra", "CONFIG.RA"));
  EXPECT_FALSE(SameNameIgnoringCase("CONFIG.RA", "CONFIG.RAL"));
  EXPECT_FALSE(SameNameIgnoringCase("A[", "a{"));  // '[' and '{' differ by the case bit but are not letters
  EXPECT_FALSE(SameNameIgnoringCase("\xc3\xa9", "\xc3\x89"));
}

TEST(HostParent, GivesTheDirectoryPart) {
  EXPECT_EQ(HostParent("/srv/bbs/CONFIG.RA"), "/srv/bbs");
  EXPECT_EQ(HostParent("/CONFIG.RA"), "/");
}

}  // namespace
