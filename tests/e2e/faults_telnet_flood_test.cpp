// A caller who floods the door with telnet option requests and never reads
// the answers: the door neither crashes nor spins; it holds the caller as it
// holds any caller who stops reading, and when that caller goes, the call
// ends in order with the record written back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "faults_socket_call.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;

// Requests the door refuses every time it is asked: DO TIMING-MARK, and
// WILL and DO of options it does not know.
struct Flood {
  const char* name;
  std::string request;
};
const Flood kFloods[] = {
    {"DoTimingMark", "\xFF\xFD\x06"},
    {"WillAndDoUnknown", "\xFF\xFB\x27\xFF\xFD\x27"},
    {"WillTerminalTypeDoWindowSize", "\xFF\xFB\x18\xFF\xFD\x1F"},
};

// Sends copies of `request` without reading until the door stops taking
// them (the line stays full this long) or `most` bytes have gone: the bytes sent.
std::size_t FloodUntilRefused(int fd, const std::string& request, std::size_t most) {
  std::string block;
  while (block.size() < 65536) block += request;
  std::size_t sent = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  while (sent < most && std::chrono::steady_clock::now() - lastProgress < std::chrono::milliseconds(500)) {
    const std::size_t at = sent % block.size();
    const ssize_t n = send(fd, block.data() + at, block.size() - at, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      lastProgress = std::chrono::steady_clock::now();
    } else {
      pollfd room{fd, POLLOUT, 0};
      poll(&room, 1, 50);
    }
  }
  return sent;
}

class TelnetFloodTest : public ::testing::TestWithParam<Flood> {
 protected:
  void SetUp() override { ASSERT_EQ(WriteRemoteInstallation(dir.path()), ""); }
  TempDir dir;
};

TEST_P(TelnetFloodTest, UnreadAnswersHoldTheCallerWithoutACrashAndTheCallEndsInOrder) {
  SocketCall call(dir.path());
  ASSERT_TRUE(call.WaitFor(ListingShown)) << call.screen.Dump();
  // The reproducer's size: far more answers than any buffer of the line holds.
  constexpr std::size_t kFlood = 10'500'000;
  const std::size_t sent = FloodUntilRefused(call.CallerFd(), GetParam().request, kFlood);
  EXPECT_LT(sent, kFlood) << "the door read every request although no answer was read";
  ASSERT_EQ(waitpid(call.pid(), nullptr, WNOHANG), 0) << "the door ended during the flood";

  // Held, the door sleeps: its processor time stays still while the caller does nothing.
  const double cpuHeld = call.CpuSecondsSoFar();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LT(call.CpuSecondsSoFar() - cpuHeld, 0.2) << "the door spins on a line it does not read";

  call.CloseLine();
  const DoorEnd end = call.WaitForEnd(10);
  EXPECT_EQ(end.exitCode, 0) << end.standardError;
  EXPECT_THAT(dir.Read("RA/RA.LOG"), HasSubstr("RA01 Carrier lost.\r\n"));
  const std::string written = dir.Read("NODE1/EXITINFO.BBS").substr(kTimeOfCreationAt, 6);
  EXPECT_TRUE(std::regex_match(written, std::regex("\x05\\d\\d:\\d\\d"))) << "record not written back: " << written;
}

INSTANTIATE_TEST_SUITE_P(Requests, TelnetFloodTest, ::testing::ValuesIn(kFloods),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace e2e
