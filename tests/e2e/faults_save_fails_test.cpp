// A caller's save that the disk refuses: a read-only program directory, a
// temporary file's name taken by a directory, a file-size limit with SIGXFSZ
// left at its default (as a BBS's "ulimit -f" leaves it). Each is a run-time
// error: its number as the exit code and in the log line, the four listings
// files as they were, no temporary file left, the record written back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>

#include "faults_socket_call.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;

const char* const kListingFiles[] = {"TvProg.Dat", "Tvchan.Dat", "TvTime.Dat", "TvDay.Dat"};
const char* const kTemporaries[] = {"TvProg.Tmp", "Tvchan.Tmp", "TvTime.Tmp", "TvDay.Tmp"};
constexpr int kAccessDenied = 5;
constexpr int kDiskFull = 101;
// Past this many bytes no file grows: the log's three lines fit, nine long
// titles do not.
constexpr rlim_t kSmallFileLimit = 300;
constexpr uid_t kNobody = 65534;

struct SaveFault {
  const char* name;
  void (*spoil)(const TempDir&);
  DoorLaunch launch;
  int errorNumber;
  const char* blocker;  // a temporary's name that is not the door's to remove
  bool writeBackFits;   // the file-size limit also stops EXITINFO.BBS being rewritten whole
  bool rootOnly = false;  // only root can give a file to another user
};

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }

void LongTitles(const TempDir& dir) {
  std::string titles;
  for (int n = 1; n <= 9; ++n) titles += "A programme with a long title, number " + std::to_string(n) + "....\r\n";
  dir.Write("DOOR/TvProg.Dat", titles);
}

const SaveFault kSaveFaults[] = {
    // Made read-only after the door has run there, so the nodes' lock file
    // beside the listings is already in place.
    {"ReadOnlyProgramDirectory",
     [](const TempDir& d) {
       d.Write("DOOR/TvVantor.Lck");
       chmod((d / "DOOR").c_str(), 0555);
     },
     DoorLaunch{.programDir = {}, .fileSizeLimit = 0, .honourFileModes = true}, kAccessDenied, nullptr, true},
    // The third file's temporary cannot be created: the first two, already
    // written, must go again.
    {"TemporaryNameTakenByADirectory", [](const TempDir& d) { d.MakeDir("DOOR/TvTime.Tmp"); }, DoorLaunch{},
     kAccessDenied, "TvTime.Tmp", true},
    // A listing file the door may not write is a failed save, as rewriting
    // it in place would be, though the directory would let it be replaced.
    {"ReadOnlyListingFile", [](const TempDir& d) { chmod((d / "DOOR/TvDay.Dat").c_str(), 0444); }, DoorLaunch{},
     kAccessDenied, nullptr, true},
    {"ListingFileOfAnotherUser",
     [](const TempDir& d) {
       const std::string file = d / "DOOR/TvTime.Dat";
       if (chown(file.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown " + file);
       chmod(file.c_str(), 0644);
     },
     DoorLaunch{.programDir = {}, .fileSizeLimit = 0, .honourFileModes = true}, kAccessDenied, nullptr, true, true},
    {"FileSizeLimit", LongTitles, DoorLaunch{.programDir = {}, .fileSizeLimit = kSmallFileLimit}, kDiskFull, nullptr, false},
};

class SaveFailsTest : public ::testing::TestWithParam<SaveFault> {
 protected:
  void SetUp() override { ASSERT_EQ(WriteRemoteInstallation(dir.path()), ""); }
  void TearDown() override { chmod((dir / "DOOR").c_str(), 0755); }  // so the directory can be removed
  TempDir dir;
};

TEST_P(SaveFailsTest, RunTimeErrorAndListingsFilesUnchanged) {
  const SaveFault& fault = GetParam();
  if (fault.rootOnly && geteuid() != 0) GTEST_SKIP() << "needs root";
  fault.spoil(dir);
  std::map<std::string, std::string> before;
  for (const char* name : kListingFiles) before[name] = dir.Read(std::string("DOOR/") + name);

  SocketCall call(dir.path(), fault.launch);
  ASSERT_TRUE(OpenEntryForm(call)) << call.screen.Dump();
  // Title, terrestrial, the first channel offered, day, time, then save.
  call.Send(std::string("Refused by the disk\r\r\rMon\r10:00\r") + kRightKey + "\r");
  const DoorEnd end = call.WaitForEnd(20, true);

  // 128 + 25 here is SIGXFSZ: the door was killed instead of seeing EFBIG.
  EXPECT_EQ(end.exitCode, fault.errorNumber) << end.standardError;
  const std::string log = dir.Read("RA/RA.LOG");
  EXPECT_THAT(log, HasSubstr("RA01 User Adds Program To vOSK's Tv-Vantor\r\n"));
  EXPECT_THAT(log, HasSubstr("RA01 Runtime error " + std::to_string(fault.errorNumber) + " at "));
  EXPECT_TRUE(std::regex_search(log, std::regex("Runtime error \\d+ at [0-9A-F]{4}:[0-9A-F]{4} within door, back to "
                                                "the BBS\\.\r\n")))
      << log;
  for (const char* name : kListingFiles) EXPECT_EQ(dir.Read(std::string("DOOR/") + name), before[name]) << name;
  for (const char* name : kTemporaries) {
    if (fault.blocker != nullptr && std::string(name) == fault.blocker) continue;
    EXPECT_FALSE(dir.Exists(std::string("DOOR/") + name)) << name;
  }
  if (fault.writeBackFits) {
    const std::string written = dir.Read("NODE1/EXITINFO.BBS").substr(kTimeOfCreationAt, 6);
    EXPECT_TRUE(std::regex_match(written, std::regex("\x05\\d\\d:\\d\\d"))) << "record not written back: " << written;
    EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFailsTest, ::testing::ValuesIn(kSaveFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
