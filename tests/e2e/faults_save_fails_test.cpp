// A caller's save that the disk refuses: a read-only program directory, a
// temporary file's name taken by a directory that holds something, a
// file-size limit with SIGXFSZ left at its default (as a BBS's "ulimit -f"
// leaves it). None ends the call: the caller is told in one line and sees
// the listing again, the log and standard error name the file and the
// system's reason, no "Adds" line is written, the four listings files are
// as they were, no temporary file is left, and the record is written back
// when the caller leaves.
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
using ::testing::Not;

const char* const kListingFiles[] = {"TvProg.Dat", "Tvchan.Dat", "TvTime.Dat", "TvDay.Dat"};
const char* const kTemporaries[] = {"TvProg.Tmp", "Tvchan.Tmp", "TvTime.Tmp", "TvDay.Tmp"};
// Past this many bytes no file grows: the log's three lines fit, nine long
// titles do not.
constexpr rlim_t kSmallFileLimit = 300;
constexpr int kWriteError = 101;
constexpr uid_t kNobody = 65534;

struct SaveFault {
  const char* name;
  void (*spoil)(const TempDir&);
  DoorLaunch launch;
  const char* reason;   // what the log line says after the file's name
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
     DoorLaunch{.programDir = {}, .fileSizeLimit = 0, .honourFileModes = true}, "Permission denied", nullptr,
     true},
    // The third file's temporary cannot be created: the first two, already
    // written, must go again. (An empty directory would be set aside.)
    {"TemporaryNameTakenByADirectory", [](const TempDir& d) { d.Write("DOOR/TvTime.Tmp/kept"); }, DoorLaunch{},
     "a directory that cannot be set aside (Directory not empty)", "TvTime.Tmp", true},
    // A listing file the door may not write is a failed save, as rewriting
    // it in place would be, though the directory would let it be replaced.
    {"ReadOnlyListingFile", [](const TempDir& d) { chmod((d / "DOOR/TvDay.Dat").c_str(), 0444); }, DoorLaunch{},
     "TvDay.Dat: read-only", nullptr, true},
    {"ListingFileOfAnotherUser",
     [](const TempDir& d) {
       const std::string file = d / "DOOR/TvTime.Dat";
       if (chown(file.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown " + file);
       chmod(file.c_str(), 0644);
     },
     DoorLaunch{.programDir = {}, .fileSizeLimit = 0, .honourFileModes = true}, "TvTime.Dat: Permission denied",
     nullptr, true, true},
    {"FileSizeLimit", LongTitles, DoorLaunch{.programDir = {}, .fileSizeLimit = kSmallFileLimit},
     "TvProg.Tmp: File too large", nullptr, false},
};

class SaveFailsTest : public ::testing::TestWithParam<SaveFault> {
 protected:
  void SetUp() override { ASSERT_EQ(WriteRemoteInstallation(dir.path()), ""); }
  void TearDown() override { chmod((dir / "DOOR").c_str(), 0755); }  // so the directory can be removed
  TempDir dir;
};

TEST_P(SaveFailsTest, CallerIsToldAndTheListingsFilesAreUnchanged) {
  const SaveFault& fault = GetParam();
  if (fault.rootOnly && geteuid() != 0) GTEST_SKIP() << "needs root";
  fault.spoil(dir);
  std::map<std::string, std::string> before;
  for (const char* name : kListingFiles) before[name] = dir.Read(std::string("DOOR/") + name);

  SocketCall call(dir.path(), fault.launch);
  ASSERT_TRUE(OpenEntryForm(call)) << call.screen.Dump();
  // Title, terrestrial, the first channel offered, day, time, then save.
  call.Send(std::string("Refused by the disk\r\r\rMon\r10:00\r") + kRightKey + "\r");
  ASSERT_TRUE(call.WaitForText("N0T SAVeD - LiSTiNG UNCHANGeD......")) << call.screen.Dump();
  // The door goes on: the listing again, as it was.
  ASSERT_TRUE(call.WaitFor(ListingShown)) << call.screen.Dump();
  call.LeaveBy(Vanish::CloseSocket);
  const DoorEnd end = call.WaitForEnd(20, true);

  // 128 + 25 here is SIGXFSZ: the door was killed instead of seeing EFBIG.
  // Unless the record cannot go back either: a failed write-back is the
  // write error's exit code.
  EXPECT_EQ(end.exitCode, fault.writeBackFits ? 0 : kWriteError) << end.standardError;
  const std::string log = dir.Read("RA/RA.LOG");
  EXPECT_THAT(log, Not(HasSubstr("User Adds Program To vOSK's Tv-Vantor")));
  EXPECT_THAT(log, Not(HasSubstr("Runtime error")));
  const std::size_t refused = log.find("RA01 New program NOT saved: " + dir.path() + "/");
  ASSERT_NE(refused, std::string::npos) << log;
  EXPECT_THAT(log.substr(refused, log.find("\r\n", refused) - refused), ::testing::EndsWith(fault.reason)) << log;
  EXPECT_THAT(end.standardError, HasSubstr("New program NOT saved: "));
  EXPECT_THAT(end.standardError, HasSubstr(fault.reason));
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
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace e2e
