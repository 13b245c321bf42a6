// The standard input and output back end on a pair of pipes: raw bytes both
// ways, carrier until the end of input or a broken pipe; and on a
// pseudo-terminal, carrier until its other side closes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/line/link_stdio.h"
#include "platform/link_test_support.h"
#include "platform/virtual/virtual_process.h"

namespace {

using namespace std::string_literals;

class StdioLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The door's process ignores SIGPIPE (writes then see EPIPE); so does this test.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    callerTypes = in[1];
    callerReads = out[0];
    doorIn = in[0];
    doorOut = out[1];
    link = std::make_unique<StdioLink>(doorIn, doorOut, waitSet, process);
    ASSERT_TRUE(link->Init(0));
  }
  void TearDown() override {
    link.reset();
    for (int fd : {callerTypes, callerReads, doorIn, doorOut}) {
      if (fd >= 0) close(fd);
    }
  }
  static void CloseFd(int& fd) {
    close(fd);
    fd = -1;
  }
  std::string Received() {
    std::string got;
    while (link->LineStatus() & Link::kByteWaiting) got += static_cast<char>(link->ReceiveByte());
    return got;
  }

  RecordingWaitSet waitSet;
  VirtualProcess process;
  int callerTypes = -1, callerReads = -1, doorIn = -1, doorOut = -1;
  std::unique_ptr<StdioLink> link;
};

TEST_F(StdioLinkTest, RawBytesBothWays) {
  EXPECT_EQ(waitSet.watched, std::set<int>{doorIn});
  WriteAll(callerTypes, "\xFF\xFD\x01\r\n\0"s);
  EXPECT_EQ(Received(), "\xFF\xFD\x01\r\n\0"s);
  link->Send(Bytes("\xFF\r\n"));
  EXPECT_EQ(ReadNow(callerReads), "") << "held until the next poll";
  EXPECT_EQ(link->LineStatus(), Link::kCarrierDetect | Link::kTransmitEmpty);
  EXPECT_EQ(ReadNow(callerReads), "\xFF\r\n");
}

TEST_F(StdioLinkTest, EndOfInputIsCarrierLost) {
  WriteAll(callerTypes, "q");
  CloseFd(callerTypes);
  EXPECT_EQ(Received(), "q");
  EXPECT_FALSE(link->LineStatus() & Link::kCarrierDetect);
  EXPECT_FALSE(link->CarrierSeen());
  EXPECT_EQ(link->ReceiveByte(), 0);
}

TEST_F(StdioLinkTest, BrokenPipeIsCarrierLostNotACrash) {
  CloseFd(callerReads);
  link->Send(Bytes("hello?"));
  std::uint16_t status = link->LineStatus();
  EXPECT_FALSE(status & Link::kCarrierDetect);
  EXPECT_TRUE(status & Link::kTransmitEmpty) << "nothing is left to wait for";
}

TEST_F(StdioLinkTest, LoweringDtrEndsTheOutputStream) {
  link->Send(Bytes("bye"));
  link->SetDtr(false);
  EXPECT_EQ(ReadAtLeast(callerReads, 3), "bye");
  char byte;
  EXPECT_EQ(read(callerReads, &byte, 1), 0) << "the caller sees the end of the stream";
  EXPECT_NE(fcntl(doorOut, F_GETFD), -1) << "the descriptor number stays taken";
  EXPECT_FALSE(link->LineStatus() & Link::kCarrierDetect);
}

TEST_F(StdioLinkTest, DeinitLeavesTheDescriptorsOpen) {
  link->Send(Bytes("last"));
  link->Deinit();
  EXPECT_EQ(ReadNow(callerReads), "last") << "flushed on the way out";
  EXPECT_TRUE(waitSet.watched.empty());
  EXPECT_NE(fcntl(doorIn, F_GETFD), -1);
  EXPECT_EQ(fcntl(doorOut, F_GETFL) & O_NONBLOCK, 0) << "blocking again, as the BBS gave it";
}

TEST_F(StdioLinkTest, ACallerWhoStopsReadingCannotFreezeTheDoorOnAStopRequest) {
  std::string block(1 << 20, 'x');
  process.SetTerminationRequested(true);
  link->Send(Bytes(block));  // more than the pipe holds
  link->Flush();
  EXPECT_TRUE(link->CarrierSeen());
  EXPECT_LT(ReadNow(callerReads).size(), block.size()) << "the rest was given up";
}

TEST(StdioLinkInitTest, RefusesDescriptorsNotOpenForTheirDirection) {
  RecordingWaitSet waitSet;
  VirtualProcess process;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_FALSE(StdioLink(ends[1], ends[1], waitSet, process).Init(0)) << "input not readable";
  EXPECT_FALSE(StdioLink(ends[0], ends[0], waitSet, process).Init(0)) << "output not writable";
  close(ends[0]);
  close(ends[1]);
  EXPECT_FALSE(StdioLink(ends[0], ends[1], waitSet, process).Init(0)) << "closed";
  EXPECT_TRUE(waitSet.watched.empty());
}

// Whatever the BBS gives as standard input (a pipe, a socket, a file), left
// blocking as the BBS gave it: a poll with nothing there returns at once, the
// caller's bytes are read, and the end of the input is the end of the call.
enum class InputKind { Pipe, Socket, File };

struct InputCase {
  const char* name;
  InputKind kind;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class StdioLinkInputTest : public ::testing::TestWithParam<InputCase> {};

TEST_P(StdioLinkInputTest, NothingThereDoesNotBlockAndTheEndIsCarrierLost) {
  int ends[2] = {-1, -1};  // the door's input, the caller's side
  switch (GetParam().kind) {
    case InputKind::Pipe:
      ASSERT_EQ(pipe(ends), 0);
      break;
    case InputKind::Socket:
      ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
      break;
    case InputKind::File: {
      char path[] = "/tmp/tvv-stdin-XXXXXX";
      ends[1] = mkstemp(path);
      ASSERT_GE(ends[1], 0);
      ends[0] = open(path, O_RDONLY);
      unlink(path);
      // A file holds what it holds from the start; its end comes at once.
      WriteAll(ends[1], "ab");
      break;
    }
  }
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  RecordingWaitSet waitSet;
  VirtualProcess process;
  {
    StdioLink link(ends[0], output[1], waitSet, process);
    ASSERT_TRUE(link.Init(0));
    if (GetParam().kind != InputKind::File) {
      EXPECT_EQ(link.LineStatus() & (Link::kCarrierDetect | Link::kByteWaiting), Link::kCarrierDetect);
      WriteAll(ends[1], "ab");
      close(ends[1]);
    }
    std::string got;
    while (link.LineStatus() & Link::kByteWaiting) got += static_cast<char>(link.ReceiveByte());
    EXPECT_EQ(got, "ab");
    EXPECT_FALSE(link.LineStatus() & Link::kCarrierDetect) << "the end of the input";
  }
  for (int fd : {ends[0], output[0], output[1]}) close(fd);
  if (GetParam().kind == InputKind::File) close(ends[1]);
}

INSTANTIATE_TEST_SUITE_P(Inputs, StdioLinkInputTest,
                         ::testing::Values(InputCase{"Pipe", InputKind::Pipe}, InputCase{"Socket", InputKind::Socket},
                                           InputCase{"File", InputKind::File}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A BBS that runs its doors on a pseudo-terminal: the caller's hang-up is
// the other side closing, which the door's side reads as EIO and polls as
// HUP; the carrier is gone at the next poll, and the line leaves the wait.
TEST(StdioLinkPseudoTerminalTest, OtherSideClosedIsCarrierLost) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  RecordingWaitSet waitSet;
  VirtualProcess process;
  StdioLink link(slave, slave, waitSet, process);
  ASSERT_TRUE(link.Init(0));
  WriteAll(master, "k");
  pollfd arrived{slave, POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 5000), 1);
  ASSERT_TRUE(link.LineStatus() & Link::kByteWaiting);
  EXPECT_EQ(link.ReceiveByte(), 'k');
  EXPECT_TRUE(link.LineStatus() & Link::kCarrierDetect);

  close(master);
  EXPECT_FALSE(link.LineStatus() & Link::kCarrierDetect);
  EXPECT_FALSE(link.CarrierSeen());
  EXPECT_TRUE(waitSet.watched.empty());
  link.Deinit();
  close(slave);
}


// A BBS that hands the door a terminal set up for its own use (a Standard
// I/O door under one BBS gets istrip ixon ixany): the caller's eighth bits,
// Ctrl-S and Ctrl-Q and a CR must reach the door as typed, and the BBS's
// settings come back when the door lets the line go.
struct TerminalFlag {
  const char* name;
  tcflag_t termios::*field;
  tcflag_t flag;
};

TEST(StdioLinkPseudoTerminalTest, ATerminalLineIsWhollyRawAndTheBbsSettingsComeBack) {
  const TerminalFlag cleared[] = {
      {"ISTRIP", &termios::c_iflag, ISTRIP}, {"IXON", &termios::c_iflag, IXON},
      {"IXANY", &termios::c_iflag, IXANY},   {"IXOFF", &termios::c_iflag, IXOFF},
      {"PARMRK", &termios::c_iflag, PARMRK}, {"INPCK", &termios::c_iflag, INPCK},
      {"BRKINT", &termios::c_iflag, BRKINT}, {"ICRNL", &termios::c_iflag, ICRNL},
      {"INLCR", &termios::c_iflag, INLCR},   {"IGNCR", &termios::c_iflag, IGNCR},
      {"PARENB", &termios::c_cflag, PARENB}, {"OPOST", &termios::c_oflag, OPOST},
      {"ICANON", &termios::c_lflag, ICANON}, {"ECHO", &termios::c_lflag, ECHO},
      {"ISIG", &termios::c_lflag, ISIG},     {"IEXTEN", &termios::c_lflag, IEXTEN},
  };
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios bbs{};
  ASSERT_EQ(tcgetattr(slave, &bbs), 0);
  for (const auto& f : cleared) bbs.*f.field |= f.flag;
  bbs.c_cflag = (bbs.c_cflag & ~CSIZE) | CS7;
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &bbs), 0);
  ASSERT_EQ(tcgetattr(slave, &bbs), 0);

  RecordingWaitSet waitSet;
  VirtualProcess process;
  StdioLink link(slave, slave, waitSet, process);
  ASSERT_TRUE(link.Init(0));
  termios during{};
  ASSERT_EQ(tcgetattr(slave, &during), 0);
  for (const auto& f : cleared) EXPECT_FALSE(during.*f.field & f.flag) << f.name;
  EXPECT_EQ(during.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));

  const std::string typed = "\x82\x13\x11\r\xff\x82"s;
  WriteAll(master, typed);
  std::string got;
  for (int tries = 0; got.size() < typed.size() && tries < 500; ++tries) {
    pollfd arrived{slave, POLLIN, 0};
    poll(&arrived, 1, 10);
    while (link.LineStatus() & Link::kByteWaiting) got += static_cast<char>(link.ReceiveByte());
  }
  EXPECT_EQ(got, typed) << "every byte as the caller typed it";

  link.Deinit();
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_iflag, bbs.c_iflag);
  EXPECT_EQ(after.c_oflag, bbs.c_oflag);
  EXPECT_EQ(after.c_lflag, bbs.c_lflag);
  EXPECT_EQ(after.c_cflag, bbs.c_cflag);
  close(slave);
  close(master);
}

}  // namespace
