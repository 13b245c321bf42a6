// The BBS ends a remote call with SIGTERM (a sysop's shutdown, the BBS's own
// time-out): wherever the door is, even writing to a caller who has stopped
// reading, it ends in order at once: exit code 0, the record written back, the
// node activity file removed, and no carrier loss logged for a line still up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "faults_socket_call.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kSecondsToEnd = 10;
constexpr double kMostCpuSeconds = 2.0;

struct StopRow {
  const char* name;
  // Brings the call to the moment of the signal.
  bool (*reach)(SocketCall&);
  bool stalledCaller;  // the caller reads nothing more
};
void PrintTo(const StopRow& c, std::ostream* os) { *os << c.name; }

class BbsStopsDoorTest : public ::testing::TestWithParam<StopRow> {
 protected:
  void SetUp() override { ASSERT_EQ(WriteRemoteInstallation(dir.path()), ""); }
  TempDir dir;
};

std::string LongListingScreen() {
  std::string text;
  for (int n = 0; text.size() < 2'000'000; ++n) text += "\x1b[1;32mA long listing line " + std::to_string(n) + "\r\n";
  return text;
}

const StopRow kStopRows[] = {
    {"OnTheListing", [](SocketCall& call) { return call.WaitFor(ListingShown); }, false},
    {"AtTheTitlePrompt", [](SocketCall& call) { return OpenEntryForm(call); }, false},
    {"DuringTheClosingAnimation",
     [](SocketCall& call) {
       if (!call.WaitFor(ListingShown)) return false;
       call.Send("\r");
       return call.WaitForText("vOSK-TvVantor");
     },
     false},
    // The door cannot hand its last output over: it must not wait for ever.
    {"WritingToAStalledCaller", [](SocketCall& call) { return call.WaitUntilLineIsFull(); }, true},
};

TEST_P(BbsStopsDoorTest, EndsInOrderWithExitCodeZero) {
  if (GetParam().stalledCaller) dir.Write("DOOR/Tvvantor.ANS", LongListingScreen());
  SocketCall call(dir.path());
  ASSERT_TRUE(GetParam().reach(call)) << call.screen.Dump();
  const double cpuBefore = call.CpuSecondsSoFar();
  call.Signal(SIGTERM);
  const DoorEnd end = call.WaitForEnd(kSecondsToEnd, !GetParam().stalledCaller);

  EXPECT_EQ(end.exitCode, 0) << end.standardError;
  EXPECT_LT(end.cpuSeconds - cpuBefore, kMostCpuSeconds);
  EXPECT_EQ(end.standardError, "");
  const std::string log = dir.Read("RA/RA.LOG");
  EXPECT_THAT(log, HasSubstr("User Enters vOSK's Tv-Vantor"));
  EXPECT_THAT(log, Not(HasSubstr("Carrier lost.")));
  EXPECT_THAT(log, Not(HasSubstr("Runtime error")));
  const std::string written = dir.Read("NODE1/EXITINFO.BBS").substr(kTimeOfCreationAt, 6);
  EXPECT_TRUE(std::regex_match(written, std::regex("\x05\\d\\d:\\d\\d"))) << "record not written back: " << written;
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

INSTANTIATE_TEST_SUITE_P(Moments, BbsStopsDoorTest, ::testing::ValuesIn(kStopRows),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace e2e
