// Command-line parsing: the accepted forms and the usage errors.
#include "platform/line/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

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
                      RejectedCase{{"--stdio", "--raw"}, "--raw only goes with --socket"},
                      RejectedCase{{"--stdio", "--socket", "3"}, "cannot be used together"},
                      RejectedCase{{"--stdio", "--stdio"}, "--stdio given twice"},
                      RejectedCase{{"--socket", "3", "--socket", "4"}, "--socket given twice"},
                      RejectedCase{{"--connect", "127.0.0.1:2323", "--stdio"}, "cannot be used together"},
                      RejectedCase{{"--connect", "127.0.0.1:2323", "--socket", "3"}, "cannot be used together"},
                      RejectedCase{{"--connect"}, "--connect needs a value"},
                      RejectedCase{{"--connect", "127.0.0.1"}, "HOST:PORT, not '127.0.0.1'"},
                      RejectedCase{{"--connect", ":2323"}, "HOST:PORT, not ':2323'"},
                      RejectedCase{{"--connect", "127.0.0.1:"}, "HOST:PORT"},
                      RejectedCase{{"--connect", "127.0.0.1:0"}, "HOST:PORT"},
                      RejectedCase{{"--connect", "127.0.0.1:65536"}, "HOST:PORT"},
                      RejectedCase{{"--connect", "127.0.0.1:23x"}, "HOST:PORT"},
                      RejectedCase{{"--connect", "[]:23"}, "HOST:PORT"},
                      RejectedCase{{"--drop-file"}, "--drop-file needs a value"},
                      RejectedCase{{"--drop-file", ""}, "--drop-file needs the path"},
                      RejectedCase{{"--drop-file", "a", "--drop-file", "b"}, "--drop-file given twice"},
                      RejectedCase{{"--utf8", "--utf8-keys"}, "cannot be used together"},
                      RejectedCase{{"--attach", "1", "--drop-file", "/x"}, "--attach goes alone"},
                      RejectedCase{{"--attach", "1", "--headless"}, "--attach goes alone"},
                      RejectedCase{{"--headless", "--headless"}, "--headless given twice"}));

// The options that say where the drop file is and how the line's bytes are
// coded, each alone and with the line options they go with.
struct OptionRow {
  const char* name;
  std::vector<std::string_view> args;
  LineKind kind;
  bool raw;
  bool utf8;
  bool utf8Keys;
  std::optional<std::pair<std::string, std::uint16_t>> connect;
  std::string dropFile;
};
void PrintTo(const OptionRow& c, std::ostream* os) { *os << c.name; }

class AcceptedOptions : public ::testing::TestWithParam<OptionRow> {};

TEST_P(AcceptedOptions, GiveTheLineOptions) {
  const OptionRow& row = GetParam();
  const CommandLine parsed = ParseCommandLine(row.args);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const LineOptions& o = parsed.options;
  EXPECT_EQ(o.kind, row.kind);
  EXPECT_EQ(o.raw, row.raw);
  EXPECT_EQ(o.utf8, row.utf8);
  EXPECT_EQ(o.utf8Keys, row.utf8Keys);
  ASSERT_EQ(o.connect.has_value(), row.connect.has_value());
  if (row.connect) {
    EXPECT_EQ(o.connect->host, row.connect->first);
    EXPECT_EQ(o.connect->port, row.connect->second);
    EXPECT_EQ(o.socketFd, -1);  // connected later, by the program
  }
  EXPECT_EQ(o.dropFile, row.dropFile);
}

using Connect = std::pair<std::string, std::uint16_t>;
INSTANTIATE_TEST_SUITE_P(
    Forms, AcceptedOptions,
    ::testing::Values(
        OptionRow{"RawAloneIsForTheDropFilesSocket", {"--raw"}, LineKind::Serial, true, false, false, {}, ""},
        OptionRow{"Connect", {"--connect", "127.0.0.1:2323"}, LineKind::Socket, false, false, false,
                  Connect{"127.0.0.1", 2323}, ""},
        OptionRow{"ConnectRaw", {"--raw", "--connect", "localhost:1"}, LineKind::Socket, true, false, false,
                  Connect{"localhost", 1}, ""},
        OptionRow{"ConnectIpv6", {"--connect", "[::1]:65535"}, LineKind::Socket, false, false, false,
                  Connect{"::1", 65535}, ""},
        OptionRow{"DropFileAlone", {"--drop-file", "/bbs/node3/door32.sys"}, LineKind::Serial, false, false, false,
                  {}, "/bbs/node3/door32.sys"},
        OptionRow{"DropFileWithSocketRaw", {"--drop-file", "/bbs/node3", "--socket", "5", "--raw"}, LineKind::Socket,
                  true, false, false, {}, "/bbs/node3"},
        OptionRow{"DropFileWithStdioUtf8", {"--stdio", "--drop-file", "n", "--utf8"}, LineKind::Stdio, false, true,
                  false, {}, "n"},
        OptionRow{"DropFileWithConnect", {"--drop-file", "n", "--connect", "127.0.0.1:9"}, LineKind::Socket, false,
                  false, false, Connect{"127.0.0.1", 9}, "n"},
        OptionRow{"Utf8KeysWithSocket", {"--socket", "5", "--raw", "--utf8-keys"}, LineKind::Socket, true, false, true,
                  {}, ""},
        OptionRow{"Utf8KeysWithStdio", {"--utf8-keys", "--stdio"}, LineKind::Stdio, false, false, true, {}, ""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// --headless goes with every form of the door's line, and only says so.
TEST(CommandLine, HeadlessGoesWithEveryLine) {
  const std::vector<std::vector<std::string_view>> forms = {
      {"--headless"}, {"--socket", "5", "--headless"}, {"--headless", "--stdio"}, {"--connect", "h:1", "--headless"}};
  for (const auto& args : forms) {
    const CommandLine parsed = ParseCommandLine(args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_TRUE(parsed.options.headless) << testing::PrintToString(args);
  }
  EXPECT_FALSE(ParseCommandLine({"--socket", "5"}).options.headless);
  EXPECT_NE(UsageText().find("--headless"), std::string::npos);
}

TEST(CommandLine, TakesArgcAndArgvAfterTheProgramName) {
  char program[] = "/srv/bbs/doors/tvvantor", option[] = "--socket", fd[] = "9";
  char* argv[] = {program, option, fd, nullptr};
  const CommandLine parsed = ParseCommandLine(3, argv);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.kind, LineKind::Socket);
  EXPECT_EQ(parsed.options.socketFd, 9);
}

}  // namespace
