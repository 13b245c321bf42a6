// doorhost laid out as the package installs it (bin/tvvantor-doorhost beside
// bin/tvvantor-ra-setup, the door files in share/tvvantor): without
// --door-files it copies in the installed door files, and a failure (here a
// port already taken) goes to standard error under the name it was started by.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "door_lifecycle_support.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace fs = std::filesystem;

std::string Built(const char* name) { return (fs::path(TVV_DOOR_BINARY).parent_path() / name).string(); }

// A port on 127.0.0.1 this test holds, so doorhost cannot listen on it.
class TakenPort {
 public:
  TakenPort() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd_, 1) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
  }
  ~TakenPort() {
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST(DoorhostInstalledTest, InstalledDoorFilesByDefaultAndFailuresOnStandardError) {
  TempDir prefix;
  fs::create_directories(prefix / "bin");
  fs::copy_file(Built("doorhost"), prefix / "bin/tvvantor-doorhost");
  fs::copy_file(Built("ra-setup"), prefix / "bin/tvvantor-ra-setup");
  fs::copy_file(TVV_DOOR_BINARY, prefix / "bin/tvvantor");
  fs::create_directories(prefix / "share");
  fs::copy(std::string(TVV_SOURCE_DIR) + "/data/door", prefix / "share/tvvantor");
  TakenPort taken;
  ASSERT_NE(taken.port(), 0);

  const Outcome run = RunProgram(
      {prefix / "bin/tvvantor-doorhost", "--bbs", prefix / "bbs", "--port", std::to_string(taken.port())}, "", {});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.standardError, StartsWith("tvvantor-doorhost: "));
  EXPECT_THAT(run.standardError, HasSubstr(std::to_string(taken.port())));
  EXPECT_THAT(run.standardOutput, Not(HasSubstr("tvvantor-doorhost:")));
  EXPECT_EQ(prefix.Read("bbs/DOOR/TvProg.Dat"), prefix.Read("share/tvvantor/TvProg.Dat"));
}

// A build tree has no installed door files, and no default for them.
TEST(DoorhostInstalledTest, ABuildTreeHasNoDefaultDoorFiles) {
  TempDir dir;
  TakenPort taken;
  const Outcome run = RunProgram({Built("doorhost"), "--bbs", dir / "bbs", "--port", std::to_string(taken.port())}, "", {});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.standardError, StartsWith("doorhost: "));
  EXPECT_FALSE(dir.Exists("bbs/DOOR/TvProg.Dat"));
}

}  // namespace
}  // namespace e2e
