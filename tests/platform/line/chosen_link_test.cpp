// ChosenLink: the caller's line built when the door opens it, from the
// command line's choice or else the drop file's, on real descriptors: which
// back end carries the bytes, the UTF-8 translation around it, and the
// sysop's console letting go of a terminal that is the caller's, and what
// the sysop is told of a line that does not open.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/line/chosen_link.h"
#include "platform/process/standard_error_use.h"
#include "platform/link_test_support.h"
#include "platform/virtual/virtual_console.h"
#include "platform/virtual/virtual_link.h"
#include "platform/virtual/virtual_process.h"

namespace {

class ChosenLinkTest : public ::testing::Test {
 protected:
  ChosenLinkTest() {
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, first), 0);
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, second), 0);
  }
  ~ChosenLinkTest() override {
    for (int fd : {first[0], first[1], second[0], second[1]})
      if (fd >= 0) close(fd);
  }
  std::unique_ptr<ChosenLink> Make(LineOptions options = {}) {
    return std::make_unique<ChosenLink>(options, waitSet, process, console);
  }
  // A socket back end owns its descriptor and closes it when it goes.
  static void TakenBySocketLink(std::unique_ptr<ChosenLink>& link, int& fd) {
    link.reset();
    fd = -1;
  }
  static void SendAndFlush(Link& link, std::string_view bytes) {
    link.Send(Bytes(bytes));
    link.Flush();
  }

  int first[2] = {-1, -1}, second[2] = {-1, -1};  // [0] the door's end, [1] the caller's
  RecordingWaitSet waitSet;
  VirtualProcess process;
  VirtualConsole console;
};

TEST_F(ChosenLinkTest, NeutralUntilOpened) {
  auto link = Make();
  EXPECT_EQ(link->LineStatus(), 0);
  EXPECT_FALSE(link->CarrierSeen());
  EXPECT_EQ(link->ReceiveByte(), 0);
  link->Send(Bytes("lost"));
  link->Flush();
  link->SetDtr(false);
  link->Deinit();
  EXPECT_TRUE(waitSet.watched.empty());
}

TEST_F(ChosenLinkTest, DropFileSocketSpeaksTelnet) {
  auto link = Make();
  EXPECT_TRUE(link->TakeDropFileLine({DropFileLine::Kind::Socket, first[0]}));
  ASSERT_TRUE(link->Init(0xFFFF));
  SendAndFlush(*link, "hi");
  const std::string got = ReadAtLeast(first[1], 3);
  EXPECT_EQ(got.substr(0, 2), "\xff\xfb");  // the telnet offers come first
  EXPECT_EQ(got.substr(got.size() - 2), "hi");
  TakenBySocketLink(link, first[0]);
}

TEST_F(ChosenLinkTest, CommandLineSocketWinsOverTheDropFile) {
  auto link = Make({LineKind::Socket, first[0], true});
  EXPECT_TRUE(link->TakeDropFileLine({DropFileLine::Kind::Socket, second[0]}));
  ASSERT_TRUE(link->Init(0xFFFF));
  SendAndFlush(*link, "\xffx");
  EXPECT_EQ(ReadAtLeast(first[1], 2), "\xffx");
  EXPECT_EQ(ReadNow(second[1]), "");
  TakenBySocketLink(link, first[0]);
}

// Whether the drop file's line is the call's: only when the command line
// named none and a drop file offered one.
TEST_F(ChosenLinkTest, UsesTheDropFileLineOnlyWhenTheCommandLineNamesNone) {
  auto link = Make();
  EXPECT_FALSE(DropFileLineUsed(*link));
  link->TakeDropFileLine({DropFileLine::Kind::Stdio, -1});
  EXPECT_TRUE(DropFileLineUsed(*link));
  for (const LineKind kind : {LineKind::Socket, LineKind::Stdio}) {
    auto named = Make({kind, first[0]});
    named->TakeDropFileLine({DropFileLine::Kind::Stdio, -1});
    EXPECT_FALSE(DropFileLineUsed(*named));
  }
  // A line that is not built late names nothing of the drop file's.
  VirtualLink plain;
  EXPECT_FALSE(DropFileLineUsed(plain));
}

TEST_F(ChosenLinkTest, DropFileDescriptorIsARawLine) {
  auto link = Make();
  EXPECT_TRUE(link->TakeDropFileLine({DropFileLine::Kind::Descriptor, first[0]}));
  ASSERT_TRUE(link->Init(0xFFFF));
  SendAndFlush(*link, "\xff\x01");
  EXPECT_EQ(ReadAtLeast(first[1], 2), "\xff\x01");
  WriteAll(first[1], "k");
  ASSERT_NE(link->LineStatus() & Link::kByteWaiting, 0);
  EXPECT_EQ(link->ReceiveByte(), 'k');
}

TEST_F(ChosenLinkTest, SocketThatIsNoSocketDoesNotOpen) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  auto link = Make();
  link->TakeDropFileLine({DropFileLine::Kind::Socket, pipeFds[0]});
  EXPECT_FALSE(link->Init(0xFFFF));
  TakenBySocketLink(link, pipeFds[0]);
  close(pipeFds[1]);
}

TEST_F(ChosenLinkTest, Utf8GoesAroundTheChosenLine) {
  LineOptions options;
  options.utf8 = true;
  auto link = Make(options);
  link->TakeDropFileLine({DropFileLine::Kind::Descriptor, first[0]});
  ASSERT_TRUE(link->Init(0xFFFF));
  SendAndFlush(*link, "\xe1\xdb");
  EXPECT_EQ(ReadAtLeast(first[1], 5), "\xc3\x9f\xe2\x96\x88");
  WriteAll(first[1], "\xc3\xa9");
  ASSERT_NE(link->LineStatus() & Link::kByteWaiting, 0);
  EXPECT_EQ(link->ReceiveByte(), 0x82);
}

// --raw without a line of its own is for the drop file's socket: the BBS
// has handled telnet, so not a byte of it goes out.
TEST_F(ChosenLinkTest, RawDropFileSocketSendsNoTelnet) {
  LineOptions options;
  options.raw = true;
  auto link = Make(options);
  EXPECT_TRUE(link->TakeDropFileLine({DropFileLine::Kind::Socket, first[0]}));
  ASSERT_TRUE(link->Init(0xFFFF));
  SendAndFlush(*link, "\xffhi");
  EXPECT_EQ(ReadAtLeast(first[1], 3), "\xffhi");
  TakenBySocketLink(link, first[0]);
}

TEST_F(ChosenLinkTest, Utf8KeysLeaveTheOutputAlone) {
  LineOptions options;
  options.utf8Keys = true;
  auto link = Make(options);
  link->TakeDropFileLine({DropFileLine::Kind::Descriptor, first[0]});
  ASSERT_TRUE(link->Init(0xFFFF));
  SendAndFlush(*link, "\xe1\xdb");
  EXPECT_EQ(ReadAtLeast(first[1], 2), "\xe1\xdb");
  WriteAll(first[1], "\xc3\xa9");
  ASSERT_NE(link->LineStatus() & Link::kByteWaiting, 0);
  EXPECT_EQ(link->ReceiveByte(), 0x82);
}

// A line that does not open is told to the sysop with what was tried.
struct UnopenedRow {
  const char* name;
  LineOptions options;
  std::optional<DropFileLine::Kind> dropFile;  // offered on a pipe, which no socket is
  std::uint16_t fossilPort;
  const char* reported;
};
void PrintTo(const UnopenedRow& c, std::ostream* os) { *os << c.name; }

class UnopenedLines : public ChosenLinkTest, public ::testing::WithParamInterface<UnopenedRow> {};

TEST_P(UnopenedLines, AreReportedWithWhatWasTried) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const UnopenedRow& row = GetParam();
  LineOptions options = row.options;
  if (options.kind == LineKind::Socket) options.socketFd = pipeFds[0];
  process.SetEnv("RA_COM1", "/nonexistent/tty");
  auto link = Make(options);
  if (row.dropFile) link->TakeDropFileLine({*row.dropFile, pipeFds[0]});
  EXPECT_FALSE(link->Init(row.fossilPort));
  ASSERT_EQ(process.startFailures().size(), 1u);
  std::string expected = row.reported;
  if (const std::size_t at = expected.find("FD"); at != std::string::npos)
    expected.replace(at, 2, std::to_string(pipeFds[0]));
  EXPECT_EQ(process.startFailures()[0], "Unable to initialize fossil driver!!: " + expected);
  link.reset();
  if (options.kind != LineKind::Socket && row.dropFile != DropFileLine::Kind::Socket) close(pipeFds[0]);
  close(pipeFds[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UnopenedLines,
    ::testing::Values(
        UnopenedRow{"DropFileSocket", {}, DropFileLine::Kind::Socket, 0xFFFF,
                    "the socket on descriptor FD, named by DOOR32.SYS, is not a connected stream socket"},
        UnopenedRow{"CommandLineSocket", {.kind = LineKind::Socket}, std::nullopt, 0xFFFF,
                    "the socket on descriptor FD is not a connected stream socket"},
        UnopenedRow{"SerialWithoutAPort", {}, std::nullopt, 0xFFFF, "DORINFO1.DEF names no COM port (or is missing)"},
        UnopenedRow{"SerialDeviceMissing", {}, std::nullopt, 0,
                    "COM1 (/nonexistent/tty) does not open as a terminal line"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// Standard input and output belong to the test runner, so the cases that
// change them run in a child process of their own.
void WithStandardStreams(bool open, int& console_suspends, bool& caller) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::exit(3);
  dup2(in[0], STDIN_FILENO);
  dup2(out[1], STDOUT_FILENO);
  if (!open) {
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
  }
  RecordingWaitSet waitSet;
  VirtualProcess process;
  VirtualConsole console;
  console.SetHeadless(false);
  ChosenLink link({}, waitSet, process, console);
  caller = link.TakeDropFileLine({DropFileLine::Kind::Stdio, -1});
  if (caller && !link.Init(0xFFFF)) std::exit(4);
  console_suspends = console.Suspends();
}

TEST(ChosenLinkStandardStreams, CallerThereTakesTheTerminalFromTheConsole) {
  EXPECT_EXIT(
      {
        int suspends = 0;
        bool caller = false;
        WithStandardStreams(true, suspends, caller);
        std::exit(caller && suspends == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ChosenLinkStandardStreams, ClosedStreamsMeanNoCaller) {
  EXPECT_EXIT(
      {
        int suspends = 0;
        bool caller = true;
        WithStandardStreams(false, suspends, caller);
        std::exit(!caller && suspends == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A local call never opens the line. With --stdio on a terminal, that
// terminal is the caller's and no console draws on it: the call cannot run
// there and the link says why; on a pipe, a socket or without --stdio the
// local call goes ahead as ever (the sysop watches through the viewer).
TEST_F(ChosenLinkTest, ALocalCallOnAStdioTerminalCannotRun) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const int savedInput = dup(STDIN_FILENO);
  struct Case {
    int input;
    LineKind kind;
    bool cannotRun;
  };
  for (const Case& c : {Case{slave, LineKind::Stdio, true}, Case{pipeFds[0], LineKind::Stdio, false},
                        Case{slave, LineKind::Serial, false}, Case{slave, LineKind::Socket, false}}) {
    dup2(c.input, STDIN_FILENO);
    LineOptions options;
    options.kind = c.kind;
    if (c.kind == LineKind::Socket) options.socketFd = first[0];
    auto link = Make(options);
    const std::string why = link->LocalCall();
    dup2(savedInput, STDIN_FILENO);
    EXPECT_EQ(!why.empty(), c.cannotRun) << why;
    if (c.cannotRun) {
      EXPECT_NE(why.find("without --stdio"), std::string::npos) << why;
    }
    if (c.kind == LineKind::Socket) TakenBySocketLink(link, first[0]);
  }
  close(savedInput);
  for (int fd : {master, slave, pipeFds[0], pipeFds[1]}) close(fd);
}

// A drop file that puts the caller on standard input and output, or on a
// socket, tells only now whether standard error is the caller's line: the
// door's messages stay off it when it is.
TEST_F(ChosenLinkTest, ADropFilesLineThatIsStandardErrorKeepsMessagesOffIt) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const int savedOutput = dup(STDOUT_FILENO), savedError = dup(STDERR_FILENO);
  struct Case {
    DropFileLine line;
    int error;  // what standard error is
    bool messagesOff;
  };
  for (const Case& c : {Case{{DropFileLine::Kind::Stdio, -1}, pipeFds[1], true},
                        Case{{DropFileLine::Kind::Stdio, -1}, first[1], false},
                        Case{{DropFileLine::Kind::Socket, first[0]}, first[0], true},
                        Case{{DropFileLine::Kind::Socket, first[0]}, pipeFds[1], false}}) {
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(c.error, STDERR_FILENO);
    auto link = Make();
    link->TakeDropFileLine(c.line);
    const bool off = !MessagesMayGoToStandardError();
    dup2(savedOutput, STDOUT_FILENO);
    dup2(savedError, STDERR_FILENO);
    KeepMessagesOffStandardError(false);
    EXPECT_EQ(off, c.messagesOff);
  }
  for (int fd : {savedOutput, savedError, pipeFds[0], pipeFds[1]}) close(fd);
}

}  // namespace
