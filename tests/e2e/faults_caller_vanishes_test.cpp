// The remote caller goes while the door is busy: every way a line goes
// (socket closed, end of input, SIGHUP) at every kind of moment (in the middle
// of output the caller has stopped reading, at a prompt, during the closing
// animation). The door must notice, log "Carrier lost.", write the record
// back, remove the node activity file and exit 0 at once, without spinning.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "faults_socket_call.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

enum class Moment { MiddleOfOutput, AtPrompt, ClosingAnimation };

const char* MomentName(Moment moment) {
  switch (moment) {
    case Moment::MiddleOfOutput: return "MiddleOfOutput";
    case Moment::AtPrompt: return "AtPrompt";
    case Moment::ClosingAnimation: return "ClosingAnimation";
  }
  return "?";
}
void PrintTo(Moment moment, std::ostream* out) { *out << MomentName(moment); }

// A listing screen far larger than the line holds: the door is still
// writing it when the caller has stopped reading.
std::string HugeDisplayFile() {
  std::string text = "\x1b[2J";
  for (int n = 0; text.size() < 2'000'000; ++n) {
    text += "\x1b[1;3" + std::to_string(n % 8) + "mListing line " + std::to_string(n) +
            " \xb0\xb1\xb2\xdb with ANSI colours and block characters\x1b[0m\r\n";
  }
  return text;
}

// The longest a door may take to notice its caller has gone and end; the
// processor time it uses from then on stays far below it unless it spins.
constexpr int kSecondsToEnd = 10;
constexpr double kMostCpuSeconds = 2.0;

class CallerVanishesTest : public ::testing::TestWithParam<std::tuple<Moment, Vanish>> {
 protected:
  void SetUp() override {
    ASSERT_EQ(WriteRemoteInstallation(dir.path()), "");
    if (std::get<0>(GetParam()) == Moment::MiddleOfOutput) dir.Write("DOOR/Tvvantor.ANS", HugeDisplayFile());
  }
  // Brings the call to the moment; false (with the screen) when it never comes.
  ::testing::AssertionResult ReachMoment(SocketCall& call) {
    switch (std::get<0>(GetParam())) {
      case Moment::MiddleOfOutput:
        if (call.WaitUntilLineIsFull()) return ::testing::AssertionSuccess();
        break;
      case Moment::AtPrompt:
        if (OpenEntryForm(call)) return ::testing::AssertionSuccess();
        break;
      case Moment::ClosingAnimation:
        if (!call.WaitFor(ListingShown)) break;
        call.Send("\r");  // the main choice starts on EXiT
        if (call.WaitForText("vOSK-TvVantor")) return ::testing::AssertionSuccess();
        break;
    }
    return ::testing::AssertionFailure() << "moment not reached:\n" << call.screen.Dump();
  }

  TempDir dir;
};

TEST_P(CallerVanishesTest, CarrierLostRecordWrittenBackActivityFileRemoved) {
  SocketCall call(dir.path());
  ASSERT_TRUE(ReachMoment(call));
  const double cpuBefore = call.CpuSecondsSoFar();
  call.LeaveBy(std::get<1>(GetParam()));
  const DoorEnd end = call.WaitForEnd(kSecondsToEnd);

  EXPECT_EQ(end.exitCode, 0) << "the door did not end in order (a door blocked writing to a caller whose input "
                                "has ended never notices): "
                             << end.standardError;
  EXPECT_LT(end.cpuSeconds - cpuBefore, kMostCpuSeconds) << "the door kept the processor busy after the caller went";
  const std::string log = dir.Read("RA/RA.LOG");
  EXPECT_THAT(log, HasSubstr("RA01 Carrier lost.\r\n"));
  EXPECT_THAT(log, Not(HasSubstr("User Quits")));  // the animation never finished
  const std::string written = dir.Read("NODE1/EXITINFO.BBS").substr(kTimeOfCreationAt, 6);
  EXPECT_TRUE(std::regex_match(written, std::regex("\x05\\d\\d:\\d\\d"))) << "record not written back: " << written;
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayAtEveryMoment, CallerVanishesTest,
    ::testing::Combine(::testing::Values(Moment::MiddleOfOutput, Moment::AtPrompt, Moment::ClosingAnimation),
                       ::testing::Values(Vanish::CloseSocket, Vanish::EndOfInput, Vanish::HangUpSignal)),
    [](const auto& rowInfo) {
      return std::string(MomentName(std::get<0>(rowInfo.param))) + "_" + VanishName(std::get<1>(rowInfo.param));
    });

}  // namespace
}  // namespace e2e
