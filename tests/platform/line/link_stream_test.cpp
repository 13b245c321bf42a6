// How often a descriptor-backed line looks at the wire: a door that streams
// output polls the line after every short statement, and each poll must not
// cost a write and a read; yet what the door sent reaches the caller before
// it sleeps, and a key or a hang-up is seen soon. Shown on a socket pair with
// a clock and a wait set the test moves.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <vector>
#include <string>

#include "platform/line/link_socket.h"
#include "platform/link_test_support.h"
#include "platform/time/linux_clock.h"
#include "platform/time/linux_multitasker.h"
#include "platform/virtual/virtual_process.h"

namespace {

using namespace std::chrono_literals;

// A wait set that says a descriptor moved only when the test says the wait
// saw it, and remembers which descriptors should wake it for room.
class SteeredWaitSet : public RecordingWaitSet {
 public:
  bool TakeWoken(int fd) override { return woken.erase(fd) != 0; }
  bool TakeFoundQuiet(int fd) override { return foundQuiet.erase(fd) != 0; }
  void WatchWritable(int fd, bool on) override {
    if (on) {
      writable.insert(fd);
    } else {
      writable.erase(fd);
    }
  }
  void LookAgainWithin(std::chrono::nanoseconds within) override { lookAgain.push_back(within); }
  std::vector<std::chrono::nanoseconds> lookAgain;
  std::set<int> woken;
  std::set<int> foundQuiet;
  std::set<int> writable;
};

// Counts the system calls a poll makes, on a clock that stands still until
// the test moves it.
class SteeredSocketLink : public CountingSocketLink {
 public:
  using CountingSocketLink::CountingSocketLink;
  std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
  bool modemLines = false;
  bool CarrierShownOnlyWhenAsked() override { return modemLines; }
  // What the kernel is said to hold for the line still to send, when set.
  std::optional<std::size_t> kernelQueued;

 protected:
  std::chrono::steady_clock::time_point LookClock() const override { return now; }
  std::chrono::steady_clock::time_point Now() const override { return now; }
  std::size_t KernelOutputQueued() override {
    return kernelQueued ? *kernelQueued : CountingSocketLink::KernelOutputQueued();
  }
};

const std::string kStatement(128, 's');

class StreamLinkLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    doorFd = pair[0];
    peer = pair[1];
    link = std::make_unique<SteeredSocketLink>(doorFd, true, waitSet, process);
    ASSERT_TRUE(link->Init(0));
    // The first poll after opening looks; from then on the clock stands still.
    link->PollCarrier();
    waitSet.woken.clear();
    link->writes = link->reads = 0;
  }
  void TearDown() override {
    link.reset();
    if (peer >= 0) close(peer);
  }
  // Statements as the output device sends them, with a poll after each.
  void Stream(int statements) {
    for (int i = 0; i < statements; ++i) {
      link->Send(Bytes(kStatement));
      link->PollCarrier();
    }
  }

  SteeredWaitSet waitSet;
  VirtualProcess process;
  int doorFd = -1;
  int peer = -1;
  std::unique_ptr<SteeredSocketLink> link;
};

TEST_F(StreamLinkLookTest, PollsBetweenStatementsCostNoSystemCallUntilTheDoorSleeps) {
  Stream(20);
  EXPECT_EQ(link->writes, 0);
  EXPECT_EQ(link->reads, 0);
  EXPECT_TRUE(link->CarrierSeen());
  EXPECT_FALSE(link->OutputHeldBack()) << "nothing was refused: the output was only not yet written";
  EXPECT_EQ(ReadNow(peer), "");

  link->SendQueued();
  EXPECT_EQ(link->writes, 1) << "the door's sleep writes the whole queue at once";
  std::string all;
  for (int i = 0; i < 20; ++i) all += kStatement;
  EXPECT_EQ(ReadNow(peer), all);
  EXPECT_EQ(link->LineStatus() & Link::kTransmitEmpty, Link::kTransmitEmpty);
}

// What makes a poll look at the line: each case alone, on a line where a key
// is waiting and some output is queued.
struct LookCase {
  const char* name;
  void (*makeDue)(SteeredSocketLink& link, SteeredWaitSet& waitSet, int doorFd);
};

const LookCase kLookCases[] = {
    {"TheWaitSawTheLineMove",
     [](SteeredSocketLink&, SteeredWaitSet& waitSet, int doorFd) { waitSet.woken.insert(doorFd); }},
    {"AMillisecondPassed",
     [](SteeredSocketLink& link, SteeredWaitSet&, int) { link.now += StreamLink::kLookInterval; }},
    {"EnoughOutputWasQueued",
     [](SteeredSocketLink& link, SteeredWaitSet&, int) {
       link.Send(Bytes(std::string(StreamLink::kLookEveryBytes, 'o')));
     }},
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class StreamLinkLookDueTest : public StreamLinkLookTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(StreamLinkLookDueTest, APollLooksOnceAndSeesTheKey) {
  WriteAll(peer, "q");
  Stream(3);
  EXPECT_FALSE(link->ByteReceived()) << "no look was due yet";

  GetParam().makeDue(*link, waitSet, doorFd);
  link->PollCarrier();
  EXPECT_EQ(link->reads, 1);
  EXPECT_EQ(link->writes, 1) << "a look also writes what is queued";
  ASSERT_TRUE(link->ByteReceived());
  EXPECT_EQ(link->ReceiveByte(), 'q');
  const std::string onTheLine = ReadAtLeast(peer, 3 * kStatement.size());
  EXPECT_EQ(onTheLine.substr(0, 3 * kStatement.size()), kStatement + kStatement + kStatement);

  link->PollCarrier();
  EXPECT_EQ(link->reads, 1) << "the same reason does not bring about a second look";
}

INSTANTIATE_TEST_SUITE_P(Looks, StreamLinkLookDueTest, ::testing::ValuesIn(kLookCases),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(StreamLinkLookTest, AHangUpIsSeenAtTheNextLookAndTheSignalAtOnce) {
  close(peer);
  peer = -1;
  Stream(2);
  EXPECT_TRUE(link->PollCarrier()) << "not looked at yet";
  link->now += StreamLink::kLookInterval;
  EXPECT_FALSE(link->PollCarrier());
  EXPECT_TRUE(waitSet.watched.empty()) << "a line that is gone must not keep waking the wait";
}

TEST_F(StreamLinkLookTest, AHangUpSignalNeedsNoLook) {
  Stream(2);
  process.SetHangUpSignalled(true);
  EXPECT_FALSE(link->PollCarrier());
  EXPECT_EQ(link->reads, 0);
}

TEST_F(StreamLinkLookTest, TheStatusWordAlwaysLooks) {
  Stream(2);
  WriteAll(peer, "k");
  const std::uint16_t status = link->LineStatus();
  EXPECT_EQ(status, Link::kCarrierDetect | Link::kByteWaiting | Link::kTransmitEmpty)
      << "a drain wait sees the output written and the line honestly empty";
  EXPECT_EQ(ReadNow(peer), kStatement + kStatement);
}

// Fills the kernel's buffers between the door and a caller who is not reading.
void FillSocket(int fd) {
  std::string block(65536, 'f');
  while (send(fd, block.data(), block.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
  }
}

std::size_t DrainSocket(int fd) {
  std::size_t drained = 0;
  char chunk[65536];
  for (ssize_t n; (n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0;) drained += static_cast<std::size_t>(n);
  return drained;
}

// The door slept on the line (the marquee's pause, a key wait) and the wait
// found nothing to read: its first poll after waking reads nothing, though
// the pause was far longer than a look's interval.
TEST_F(StreamLinkLookTest, AWaitThatFoundTheLineQuietIsTheLook) {
  Stream(2);
  link->SendQueued();
  waitSet.foundQuiet.insert(doorFd);
  link->now += 110ms;
  EXPECT_TRUE(link->PollCarrier());
  EXPECT_EQ(link->reads, 0);
  EXPECT_EQ(link->writes, 1) << "only the wait's own write of the queue";
  EXPECT_EQ(ReadNow(peer), kStatement + kStatement);

  // A key that comes after the wait is read at the next look that is due.
  WriteAll(peer, "k");
  link->PollCarrier();
  EXPECT_FALSE(link->ByteReceived()) << "the wait's finding counts as a look just made";
  link->now += StreamLink::kLookInterval;
  link->PollCarrier();
  EXPECT_EQ(link->reads, 1);
  ASSERT_TRUE(link->ByteReceived());
  EXPECT_EQ(link->ReceiveByte(), 'k');
}

// What still makes the first poll after a quiet wait look at the line.
const LookCase kStillLookCases[] = {
    // A modem can drop its carrier without the line becoming readable.
    {"TheCarrierShowsOnlyWhenAsked", [](SteeredSocketLink& link, SteeredWaitSet&, int) { link.modemLines = true; }},
    // The wait woke for room, not for input: the rest must be written now.
    {"OutputWasHeldBack",
     [](SteeredSocketLink& link, SteeredWaitSet&, int doorFd) {
       FillSocket(doorFd);
       link.Send(Bytes("held"));
       link.SendQueued();
     }},
    {"EnoughOutputWasQueuedSinceTheWait",
     [](SteeredSocketLink& link, SteeredWaitSet&, int) {
       link.Send(Bytes(std::string(StreamLink::kLookEveryBytes, 'o')));
     }},
};

class StreamLinkStillLooksTest : public StreamLinkLookTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(StreamLinkStillLooksTest, AfterAQuietWait) {
  GetParam().makeDue(*link, waitSet, doorFd);
  link->Send(Bytes(kStatement));
  link->writes = link->reads = 0;
  waitSet.foundQuiet.insert(doorFd);
  link->now += 110ms;
  link->PollCarrier();
  EXPECT_EQ(link->reads, 1);
  EXPECT_EQ(link->writes, 1) << "a look tries to write what is queued";
}

INSTANTIATE_TEST_SUITE_P(Looks, StreamLinkStillLooksTest, ::testing::ValuesIn(kStillLookCases),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(StreamLinkLookTest, ALineWithNoRoomHasTheWaitWakeForRoomAndNeverBlocksIt) {
  FillSocket(doorFd);
  link->Send(Bytes("after the flood"));
  link->SendQueued();
  EXPECT_TRUE(link->OutputHeldBack());
  EXPECT_EQ(waitSet.writable, std::set<int>{doorFd});

  DrainSocket(peer);
  link->SendQueued();
  EXPECT_FALSE(link->OutputHeldBack());
  EXPECT_TRUE(waitSet.writable.empty()) << "a line with nothing held back must not wake every wait";
  const std::string rest = ReadNow(peer);
  ASSERT_GE(rest.size(), 15u);
  EXPECT_EQ(rest.substr(rest.size() - 15), "after the flood") << "after everything the line had taken before";
}

// The door's real wait, on a socket pair, putting out the queue before it
// sleeps as the platform has it do.
class StreamLinkOnTheDoorsWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    link = std::make_unique<CountingSocketLink>(pair[0], true, multitasker, process);
    ASSERT_TRUE(link->Init(0));
    multitasker.BeforeEachWait([this] { link->SendQueued(); });
  }
  void TearDown() override {
    link.reset();
    if (pair[1] >= 0) close(pair[1]);
  }

  VirtualProcess process;
  LinuxClock clock{process};
  LinuxMultitasker multitasker{clock};
  int pair[2] = {-1, -1};
  std::unique_ptr<CountingSocketLink> link;
};

TEST_F(StreamLinkOnTheDoorsWaitTest, TheWaitWritesTheQueueBeforeItSleeps) {
  link->Send(Bytes("shown before the door sleeps"));
  EXPECT_EQ(ReadNow(pair[1]), "");
  multitasker.IdleFor(1ms);
  EXPECT_EQ(ReadNow(pair[1]), "shown before the door sleeps");
}

// A step of the welcome line's scrolling: the text goes out in one write as
// the door sleeps, and the poll after a wait that saw nothing reads nothing;
// a key and a hang-up still wake the wait and are seen at the poll after it.
TEST_F(StreamLinkOnTheDoorsWaitTest, ASleepingStepIsOneWriteAndAKeyOrAHangUpIsStillSeen) {
  link->PollCarrier();  // the first poll after opening looks
  link->writes = link->reads = 0;

  std::string sent;
  for (char step = 'a'; step < 'f'; ++step) {
    const std::string text = "\x1b[42D" + std::string(42, step);
    link->Send(Bytes(text));
    sent += text;
    multitasker.IdleFor(2ms);
    EXPECT_TRUE(link->PollCarrier());
  }
  EXPECT_EQ(link->writes, 5);
  EXPECT_EQ(link->reads, 0);
  EXPECT_EQ(ReadNow(pair[1]), sent);

  WriteAll(pair[1], "k");
  multitasker.IdleFor(10s);
  EXPECT_TRUE(link->PollCarrier());
  EXPECT_EQ(link->reads, 1);
  ASSERT_TRUE(link->ByteReceived());
  EXPECT_EQ(link->ReceiveByte(), 'k');

  close(pair[1]);
  pair[1] = -1;
  multitasker.IdleFor(10s);
  EXPECT_FALSE(link->PollCarrier()) << "the hang-up woke the wait and was read";
}

// While the kernel still sends what the door wrote, no descriptor event says
// when it is done: the status asks the wait to look again when the rest
// should have gone at the rate the line took the bytes before it, soon at
// first, at the latest a tick later, and not at all once it has gone.
TEST_F(StreamLinkLookTest, AWaitForTheKernelsLastBytesLooksWhenTheyShouldHaveGone) {
  link->Send(Bytes(kStatement));
  link->kernelQueued = 30000;
  ASSERT_EQ(link->LineStatus() & Link::kTransmitEmpty, 0);
  link->now += 2ms;
  link->kernelQueued = 20000;  // 10000 bytes in 2 ms: the rest in 4 ms
  link->LineStatus();
  link->now += 4ms;
  link->LineStatus();  // nothing went: a slow line, looked at a tick later
  link->now += 1ms;
  link->kernelQueued = 10;  // 19990 bytes in 1 ms: the rest at once
  link->LineStatus();
  link->kernelQueued = 0;
  EXPECT_NE(link->LineStatus() & Link::kTransmitEmpty, 0);
  const std::vector<std::chrono::nanoseconds> expected = {StreamLink::kDrainLookSoonest, 4ms,
                                                          StreamLink::kDrainLookLatest, StreamLink::kDrainLookSoonest};
  EXPECT_EQ(waitSet.lookAgain, expected);
}

// A slow line: each time it has room it takes a few thousand bytes and is
// full again, as a modem's is; the wait for room (on the socket itself,
// which stays writable) always finds some.
class SlowSocketLink : public CountingSocketLink {
 public:
  using CountingSocketLink::CountingSocketLink;
  static constexpr std::size_t kTakenAtATime = 16384;

 protected:
  long WriteSome(const std::uint8_t* data, std::size_t count) override {
    full_ = !full_;
    if (!full_) {
      errno = EAGAIN;
      return -1;
    }
    return CountingSocketLink::WriteSome(data, std::min(count, kTakenAtATime));
  }

 private:
  bool full_ = false;
};

// A send that fills the queue waits for room only until less than a look's
// worth is left: a slow line holds the door for half the queue at a time,
// and the rest goes at the next looks, in order.
TEST(StreamLinkFullQueueTest, ASendMakesRoomRatherThanWaitingForEverything) {
  signal(SIGPIPE, SIG_IGN);
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  RecordingWaitSet waitSet;
  VirtualProcess process;
  SlowSocketLink link(pair[0], true, waitSet, process);
  ASSERT_TRUE(link.Init(0));
  std::string all;
  for (std::size_t i = 0; i < StreamLink::kOutputCapacity; ++i) all += static_cast<char>('a' + i % 26);
  link.Send(Bytes(all));

  const std::string onTheLine = ReadNow(pair[1]);
  EXPECT_GT(onTheLine.size(), StreamLink::kOutputCapacity - StreamLink::kLookEveryBytes);
  EXPECT_LT(onTheLine.size(), StreamLink::kOutputCapacity) << "the send waited for all of it";
  EXPECT_TRUE(link.OutputHeldBack());
  EXPECT_EQ(onTheLine, all.substr(0, onTheLine.size()));

  std::string rest;
  for (int look = 0; look < 100 && link.OutputHeldBack(); ++look) {
    link.SendQueued();
    rest += ReadNow(pair[1]);
  }
  rest += ReadNow(pair[1]);
  EXPECT_EQ(onTheLine + rest, all);
  close(pair[1]);
}

}  // namespace
