// The built door on a door directory its user may not write: the start-up
// check names the directory and the user in the BBS's log and on standard
// error, and the caller is still shown the listing and leaves in order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "faults_socket_call.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;

TEST(StartUpWriteCheckTest, AReadOnlyDoorDirectoryIsToldAndTheListingStillShown) {
  TempDir dir;
  ASSERT_EQ(WriteRemoteInstallation(dir.path()), "");
  // The lock file is there from earlier calls; only new files are refused.
  dir.Write("DOOR/TvVantor.Lck");
  ASSERT_EQ(chmod((dir / "DOOR").c_str(), 0555), 0);
  const passwd* user = getpwuid(geteuid());
  ASSERT_NE(user, nullptr);
  const std::string message =
      "New programmes cannot be saved: user " + std::string(user->pw_name) + " may not write " + dir.path() + "/DOOR/";

  SocketCall call(dir.path(), DoorLaunch{.programDir = {}, .fileSizeLimit = 0, .honourFileModes = true});
  const bool shown = call.WaitFor(ListingShown) && call.WaitForText("Coronation Street");
  call.Send("\r");  // EXiT
  const DoorEnd end = call.WaitForEnd(20, true);
  chmod((dir / "DOOR").c_str(), 0755);
  EXPECT_TRUE(shown) << call.screen.Dump();
  EXPECT_EQ(end.exitCode, 0) << end.standardError;
  EXPECT_THAT(end.standardError, HasSubstr("tvvantor: " + message + "\n"));
  const std::string log = dir.Read("RA/RA.LOG");
  EXPECT_THAT(log, HasSubstr("RA01 " + message + "\r\n"));
  EXPECT_THAT(log, HasSubstr("RA01 User Quits vOSK's Tv-Vantor"));
}

}  // namespace
}  // namespace e2e
