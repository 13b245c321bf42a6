// Command-line parsing: the four accepted forms and the usage errors.
#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace {

struct AcceptedCase {
  std::vector<std::string_view> args;
  LineKind kind;
  int socketFd;
  bool raw;
};
void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << testing::PrintToString(c.args); }

class AcceptedLines : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedLines, GiveTheLineOptions) {
  const CommandLine parsed = ParseCommandLine(GetParam().args);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.kind, GetParam().kind);
  EXPECT_EQ(parsed.options.socketFd, GetParam().socketFd);
  EXPECT_EQ(parsed.options.raw, GetParam().raw);
}

INSTANTIATE_TEST_SUITE_P(Forms, AcceptedLines,
                         ::testing::Values(AcceptedCase{{}, LineKind::Serial, -1, false},
                                           AcceptedCase{{"--socket", "5"}, LineKind::Socket, 5, false},
                                           AcceptedCase{{"--socket", "0"}, LineKind::Socket, 0, false},
                                           AcceptedCase{{"--socket", "7", "--raw"}, LineKind::Socket, 7, true},
                                           AcceptedCase{{"--raw", "--socket", "7"}, LineKind::Socket, 7, true},
                                           AcceptedCase{{"--stdio"}, LineKind::Stdio, -1, false}));

struct RejectedCase {
  std::vector<std::string_view> args;
  const char* complaint;  // part of the message that says what was wrong
};
void PrintTo(const RejectedCase& c, std::ostream* os) { *os << testing::PrintToString(c.args); }

class RejectedLines : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(RejectedLines, GiveAMessageAndTheUsage) {
  const CommandLine parsed = ParseCommandLine(GetParam().args);
  ASSERT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error.find(GetParam().complaint), std::string::npos) << parsed.error;
  EXPECT_NE(parsed.error.find(UsageText()), std::string::npos);
  EXPECT_EQ(parsed.options.kind, LineKind::Serial);  // nothing half-parsed leaks out
}

INSTANTIATE_TEST_SUITE_P(
    Errors, RejectedLines,
    ::testing::Values(RejectedCase{{"--sockets", "5"}, "unknown argument '--sockets'"},
                      RejectedCase{{"5"}, "unknown argument '5'"},
                      RejectedCase{{"--socket"}, "--socket needs a value"},
                      RejectedCase{{"--socket", "abc"}, "descriptor number, not 'abc'"},
                      RejectedCase{{"--socket", "-1"}, "descriptor number, not '-1'"},
                      RejectedCase{{"--socket", "5x"}, "descriptor number, not '5x'"},
                      RejectedCase{{"--socket", ""}, "descriptor number, not ''"},
                      RejectedCase{{"--socket", "99999999999"}, "descriptor number"},
                      RejectedCase{{"--raw"}, "--raw only goes with --socket"},
                      RejectedCase{{"--stdio", "--raw"}, "--raw only goes with --socket"},
                      RejectedCase{{"--stdio", "--socket", "3"}, "cannot be used together"},
                      RejectedCase{{"--stdio", "--stdio"}, "--stdio given twice"},
                      RejectedCase{{"--socket", "3", "--socket", "4"}, "--socket given twice"}));

TEST(CommandLine, TakesArgcAndArgvAfterTheProgramName) {
  char program[] = "/srv/bbs/doors/tvvantor", option[] = "--socket", fd[] = "9";
  char* argv[] = {program, option, fd, nullptr};
  const CommandLine parsed = ParseCommandLine(3, argv);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.kind, LineKind::Socket);
  EXPECT_EQ(parsed.options.socketFd, 9);
}

}  // namespace
