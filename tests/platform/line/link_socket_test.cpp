// The socket back end on a real socket pair: the door's end is the link, the
// test plays the caller on the other end.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/line/link_socket.h"
#include "platform/link_test_support.h"
#include "platform/virtual/virtual_process.h"

namespace {

using namespace std::string_literals;

const std::string kOffers = "\xFF\xFB\x01\xFF\xFB\x03\xFF\xFD\x03\xFF\xFB\x00"s "\xFF\xFD\x00"s;

class SocketLinkTest : public ::testing::Test {
 protected:
  void Open(bool raw) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    doorFd = pair[0];
    peer = pair[1];
    link = std::make_unique<CountingSocketLink>(doorFd, raw, waitSet, process);
    ASSERT_TRUE(link->Init(0));
  }
  void TearDown() override {
    link.reset();
    if (peer >= 0) close(peer);
  }
  // Reads what the door received after the caller's bytes arrived.
  std::string Received() {
    std::string got;
    while (link->LineStatus() & Link::kByteWaiting) got += static_cast<char>(link->ReceiveByte());
    return got;
  }
  void ClosePeer() {
    close(peer);
    peer = -1;
  }

  RecordingWaitSet waitSet;
  VirtualProcess process;
  int doorFd = -1;
  int peer = -1;
  std::unique_ptr<CountingSocketLink> link;
};

TEST_F(SocketLinkTest, TelnetOffersItsOptionsAtTheFirstPoll) {
  Open(false);
  EXPECT_EQ(ReadNow(peer), "") << "the offers wait in the output buffer";
  EXPECT_EQ(link->LineStatus(), Link::kCarrierDetect | Link::kTransmitEmpty);
  EXPECT_EQ(ReadNow(peer), kOffers);
  EXPECT_EQ(waitSet.watched, std::set<int>{doorFd});
}

TEST_F(SocketLinkTest, TelnetStripsProtocolAndFoldsLineEndsAcrossReads) {
  Open(false);
  link->LineStatus();
  ReadNow(peer);
  WriteAll(peer, "ab\r");
  EXPECT_EQ(Received(), "ab\r");
  WriteAll(peer, "\n\xFF\xFD\x18" "c\r\0d\xFF\xFF"s);
  EXPECT_EQ(Received(), "c\rd\xFF");
  link->LineStatus();
  EXPECT_EQ(ReadNow(peer), "\xFF\xFC\x18") << "terminal type refused";
}

TEST_F(SocketLinkTest, TelnetDoublesFfGoingOut) {
  Open(false);
  link->Send(Bytes("x\xFFy"));
  link->Flush();
  EXPECT_EQ(ReadNow(peer), kOffers + "x\xFF\xFFy");
}

TEST_F(SocketLinkTest, RawPassesBytesUnchangedAndOffersNothing) {
  Open(true);
  link->Send(Bytes("\xFF\r\n"));
  link->LineStatus();
  EXPECT_EQ(ReadNow(peer), "\xFF\r\n");
  WriteAll(peer, "\xFF\xFD\x01\r\n\0"s);
  EXPECT_EQ(Received(), "\xFF\xFD\x01\r\n\0"s);
}

TEST_F(SocketLinkTest, OutputIsOneWritePerPollNotPerByte) {
  Open(true);
  for (char c : std::string("hello, caller")) link->Send(Bytes(std::string_view(&c, 1)));
  EXPECT_EQ(link->writes, 0);
  EXPECT_EQ(ReadNow(peer), "");
  link->LineStatus();
  EXPECT_EQ(link->writes, 1);
  EXPECT_EQ(ReadNow(peer), "hello, caller");
  link->LineStatus();
  link->Flush();
  EXPECT_EQ(link->writes, 1) << "nothing queued, nothing written";
}

TEST_F(SocketLinkTest, AFullBufferIsWrittenWithoutWaitingForAPoll) {
  Open(true);
  std::string block(StreamLink::kOutputCapacity - 1, 'x');
  link->Send(Bytes(block));
  EXPECT_EQ(link->writes, 0);
  link->Send(Bytes("y"));
  EXPECT_EQ(link->writes, 1);
  EXPECT_EQ(ReadAtLeast(peer, block.size() + 1), block + "y");
}

// A poll never waits for a caller who does not read: it writes what the
// line takes, keeps the rest for the next poll, and reads the line once.
TEST_F(SocketLinkTest, APollWritesWhatFitsAndReadsOnce) {
  Open(true);
  const std::string block(StreamLink::kOutputCapacity / 2, 'x');
  std::size_t sent = 0;
  int polls = 0;
  const auto start = std::chrono::steady_clock::now();
  while (!link->OutputHeldBack() && polls < 10000) {
    link->Send(Bytes(block));
    sent += block.size();
    link->PollCarrier();
    ++polls;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "a poll waited for the caller";
  ASSERT_TRUE(link->OutputHeldBack()) << "the socket never filled";
  EXPECT_EQ(link->reads, polls);
  EXPECT_EQ(link->LineStatus() & Link::kTransmitEmpty, 0);

  std::string got = ReadNow(peer);
  while (link->OutputHeldBack()) {
    link->PollCarrier();
    got += ReadNow(peer);
  }
  got += ReadNow(peer);
  EXPECT_EQ(got, std::string(sent, 'x')) << "every byte once, in order";
}

TEST_F(SocketLinkTest, PurgeThrowsAwayWhatWasNotWritten) {
  Open(true);
  link->Send(Bytes("lost"));
  link->PurgeOutput();
  link->Send(Bytes("kept"));
  link->Flush();
  EXPECT_EQ(ReadNow(peer), "kept");
}

TEST_F(SocketLinkTest, CarrierLastsUntilThePeerCloses) {
  Open(true);
  WriteAll(peer, "bye");
  ClosePeer();
  std::uint16_t status = link->LineStatus();
  EXPECT_TRUE(status & Link::kByteWaiting) << "what came before the close is still read";
  EXPECT_EQ(Received(), "bye");
  EXPECT_FALSE(link->LineStatus() & Link::kCarrierDetect);
  EXPECT_FALSE(link->CarrierSeen());
  EXPECT_EQ(link->ReceiveByte(), 0) << "no byte will come: returns instead of waiting";
  EXPECT_TRUE(waitSet.watched.empty()) << "a closed line must not keep waking the idle wait";
}

TEST_F(SocketLinkTest, WritingToAClosedPeerIsCarrierLostNotACrash) {
  Open(true);
  ClosePeer();
  link->Send(Bytes("anyone?"));
  link->Flush();
  EXPECT_FALSE(link->CarrierSeen());
  EXPECT_FALSE(link->LineStatus() & Link::kCarrierDetect);
  link->Send(Bytes("more"));
  link->Flush();
  EXPECT_EQ(link->writes, 1) << "a line that is gone is not written to again";
}

TEST_F(SocketLinkTest, HangUpSignalMeansNoCarrier) {
  Open(true);
  EXPECT_TRUE(link->CarrierSeen());
  process.SetHangUpSignalled(true);
  EXPECT_FALSE(link->CarrierSeen());
  EXPECT_FALSE(link->LineStatus() & Link::kCarrierDetect);
}

TEST_F(SocketLinkTest, LoweringDtrSendsWhatWasQueuedThenShutsTheConnection) {
  Open(true);
  link->Send(Bytes("goodbye"));
  link->SetDtr(false);
  EXPECT_EQ(ReadAtLeast(peer, 8), "goodbye") << "then end of stream";
  char byte;
  EXPECT_EQ(read(peer, &byte, 1), 0);
  EXPECT_FALSE(link->LineStatus() & Link::kCarrierDetect);
}

// Fills the kernel's buffers between the door and a caller who is not reading.
void FillSocket(int fd) {
  std::string block(65536, 'f');
  while (send(fd, block.data(), block.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
  }
}

TEST_F(SocketLinkTest, HangingUpDoesNotWaitForACallerWhoStoppedReading) {
  Open(true);
  FillSocket(doorFd);
  link->Send(Bytes("never read"));
  link->SetDtr(false);
  EXPECT_FALSE(link->LineStatus() & Link::kCarrierDetect);
  std::string rest;
  char chunk[65536];
  ssize_t n;
  while ((n = read(peer, chunk, sizeof chunk)) > 0) rest.append(chunk, static_cast<std::size_t>(n));
  EXPECT_EQ(n, 0) << "the connection ends after what was already on it";
}

TEST_F(SocketLinkTest, AStopRequestEndsTheWaitForRoomOnAFullLine) {
  Open(true);
  FillSocket(doorFd);
  process.SetTerminationRequested(true);
  link->Send(Bytes("late"));
  link->Flush();
  EXPECT_TRUE(link->CarrierSeen()) << "the caller is still there; only the output was given up";
}

// DO TIMING-MARK: the door refuses it (WONT) every time it is asked.
const std::string kRequest = "\xFF\xFD\x06";
const std::string kRefusal = "\xFF\xFC\x06";

// A caller who asks faster than they read the answers: the answers queue
// with the door's output up to a bound, then the door stops reading the
// line and the idle wait stops waking for it; nothing recurses, and once the
// caller reads, every request has its answer, in order.
TEST_F(SocketLinkTest, RequestsFloodedWithoutReadingAreAnsweredWithinABound) {
  Open(false);
  link->LineStatus();
  ASSERT_EQ(ReadNow(peer), kOffers);
  std::string flood;
  for (int i = 0; i < 4096; ++i) flood += kRequest;
  std::size_t sent = 0;
  std::size_t mostQueued = 0;
  for (int refused = 0; refused < 200 && sent < 64 * flood.size();) {
    const std::size_t at = sent % flood.size();
    const ssize_t n = send(peer, flood.data() + at, flood.size() - at, MSG_DONTWAIT);
    refused = n > 0 ? 0 : refused + 1;
    if (n > 0) sent += static_cast<std::size_t>(n);
    link->PollCarrier();
    mostQueued = std::max(mostQueued, link->OutputQueued());
  }
  ASSERT_LT(sent, 64 * flood.size()) << "the door never stopped reading";
  EXPECT_LE(mostQueued, StreamLink::kReadWhileQueuedBelow + 4096) << "answers queued past the bound";
  EXPECT_GE(mostQueued, StreamLink::kReadWhileQueuedBelow) << "the flood never reached the bound";
  EXPECT_TRUE(link->CarrierSeen());
  EXPECT_EQ(waitSet.watched.count(doorFd), 0U) << "an unread line would wake the idle wait at once, for ever";

  // The caller reads; the rest of the last request follows once there is room.
  std::string rest = kRequest.substr(sent % kRequest.size() == 0 ? kRequest.size() : sent % kRequest.size());
  const std::size_t requests = (sent + rest.size()) / kRequest.size();
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got.size() < requests * kRefusal.size() && std::chrono::steady_clock::now() < deadline) {
    got += ReadNow(peer);
    if (!rest.empty()) {
      const ssize_t n = send(peer, rest.data(), rest.size(), MSG_DONTWAIT);
      if (n > 0) rest.erase(0, static_cast<std::size_t>(n));
    }
    link->PollCarrier();
  }
  std::string expected;
  for (std::size_t i = 0; i < requests; ++i) expected += kRefusal;
  EXPECT_TRUE(got == expected) << got.size() << " bytes of answers for " << requests << " requests";
  EXPECT_EQ(waitSet.watched.count(doorFd), 1U) << "the line is watched again once the answers have gone";
}

// A write that waits for room on a full line looks for the caller's end
// only: what the caller sent meanwhile is neither read nor answered there.
TEST_F(SocketLinkTest, AWriteThatWaitsForRoomNeverReadsTheLine) {
  Open(false);
  link->LineStatus();
  FillSocket(doorFd);
  WriteAll(peer, kRequest + "typed");
  const int readsBefore = link->reads;
  process.SetTerminationRequested(true);  // ends the wait for room after one look
  link->Send(Bytes(std::string(StreamLink::kOutputCapacity, 'w')));
  EXPECT_EQ(link->reads, readsBefore);
  EXPECT_TRUE(link->CarrierSeen());
  process.SetTerminationRequested(false);
  link->PurgeOutput();
  EXPECT_EQ(Received(), "typed") << "the next poll reads what waited";
}

// A caller whose side has been shut down is gone even while the door waits
// for room, although what they sent before is still unread.
TEST_F(SocketLinkTest, ACallerWhoEndsTheirSideWhileTheLineIsFullHasHungUp) {
  Open(true);
  FillSocket(doorFd);
  WriteAll(peer, "typed");
  shutdown(peer, SHUT_WR);
  const auto start = std::chrono::steady_clock::now();
  link->Send(Bytes("more"));
  link->Flush();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(link->CarrierSeen());
}

TEST_F(SocketLinkTest, DeinitKeepsTheSocketForTheNextInit) {
  Open(false);
  link->LineStatus();
  ReadNow(peer);
  link->Deinit();
  EXPECT_TRUE(waitSet.watched.empty());
  EXPECT_EQ(link->LineStatus(), 0) << "a released line reports nothing";
  ASSERT_TRUE(link->Init(0));
  link->Send(Bytes("back"));
  link->LineStatus();
  EXPECT_EQ(ReadNow(peer), "back") << "options are not offered twice";
}

// A TCP loopback connection: the caller's end and the door's.
void ConnectOverLoopback(int& caller, int& accepted) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  caller = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  accepted = accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  close(listener);
}

// A BBS's telnet server hands over a TCP connection: the same link works on
// it, each write sent at once.
TEST(SocketLinkTcpTest, TalksTelnetWithoutNagleDelaysOverALoopbackConnection) {
  RecordingWaitSet waitSet;
  VirtualProcess process;
  int caller = -1, accepted = -1;
  ConnectOverLoopback(caller, accepted);
  if (HasFatalFailure()) return;

  SocketLink link(accepted, false, waitSet, process);
  ASSERT_TRUE(link.Init(0));
  int noDelay = 0;
  socklen_t size = sizeof noDelay;
  ASSERT_EQ(getsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
  EXPECT_NE(noDelay, 0) << "the end of a screen would wait for the caller's delayed acknowledgement";
  link.Send(Bytes("\xFF"));
  link.Flush();
  EXPECT_EQ(ReadAtLeast(caller, kOffers.size() + 2), kOffers + "\xFF\xFF");
  WriteAll(caller, "ok\r\n");
  std::string got;
  while (got.size() < 3 && link.CarrierSeen()) got += static_cast<char>(link.ReceiveByte());
  EXPECT_EQ(got, "ok\r");
  close(caller);
  EXPECT_EQ(link.ReceiveByte(), 0) << "the caller hung up while the door waited for a key";
  EXPECT_FALSE(link.LineStatus() & Link::kCarrierDetect);
}

// On TCP the line has taken what the kernel has sent: a caller who stops
// reading leaves output unsent, which counts as still to go (the drain's
// stall rule needs it); once the caller reads, the line is empty again.
TEST(SocketLinkTcpTest, OutputTheKernelCannotSendToACallerWhoStoppedReadingIsStillQueued) {
  RecordingWaitSet waitSet;
  VirtualProcess process;
  int caller = -1, accepted = -1;
  ConnectOverLoopback(caller, accepted);
  if (HasFatalFailure()) return;
  SocketLink link(accepted, true, waitSet, process);
  ASSERT_TRUE(link.Init(0));
  // Below the size at which a send waits for room, so nothing here waits.
  const std::string block(StreamLink::kOutputCapacity / 2, 'q');
  for (int i = 0; i < 2000 && !link.OutputHeldBack(); ++i) {
    link.Send(Bytes(block));
    link.SendQueued();
  }
  ASSERT_TRUE(link.OutputHeldBack()) << "the connection never filled";
  link.PurgeOutput();  // only the kernel's part is left
  EXPECT_EQ(link.LineStatus() & Link::kTransmitEmpty, 0);
  EXPECT_GT(link.OutputQueued(), 0U);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(link.LineStatus() & Link::kTransmitEmpty) && std::chrono::steady_clock::now() < deadline) ReadNow(caller);
  EXPECT_NE(link.LineStatus() & Link::kTransmitEmpty, 0);
  EXPECT_EQ(link.OutputQueued(), 0U);
  close(caller);
}

TEST(SocketLinkInitTest, RefusesWhatIsNotAConnectedStreamSocket) {
  RecordingWaitSet waitSet;
  VirtualProcess process;
  struct Case {
    const char* name;
    int fd;
  };
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  int datagram[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_DGRAM, 0, datagram), 0);
  close(datagram[1]);
  const Case cases[] = {
      {"a pipe", pipeEnds[0]},
      {"an unconnected socket", socket(AF_INET, SOCK_STREAM, 0)},
      {"a datagram socket", datagram[0]},
      {"no descriptor", -1},
  };
  for (const Case& c : cases) {
    SocketLink link(c.fd, false, waitSet, process);
    EXPECT_FALSE(link.Init(0)) << c.name;
    EXPECT_TRUE(waitSet.watched.empty()) << c.name;
  }
  close(pipeEnds[1]);
}

}  // namespace
