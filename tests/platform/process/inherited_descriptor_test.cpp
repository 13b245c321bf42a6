// What the door learns of an inherited descriptor without reading it: a
// connected socket told from everything else, and end of input told only
// where nothing would be taken from the line to tell it.
#include "platform/process/inherited_descriptor.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// The descriptors a case opens, closed at its end; `looked` is the one the
// facts are taken of, `waiting` the bytes left on it to read afterwards.
struct Opened {
  // Holds only descriptors that are still open. An end that a helper closes itself must stay out
  // of here, or the destructor would close that number a second time, perhaps after it was given
  // to something else.
  std::vector<int> fds;
  int looked = -1;
  std::string waiting;
  ~Opened() {
    for (int fd : fds) close(fd);
  }
  // Hands the descriptor back so that an opening call can be wrapped in place. A failed open puts
  // -1 in the list, which does no harm, since close(-1) merely returns an error.
  int Keep(int fd) {
    fds.push_back(fd);
    return fd;
  }
};

struct FactsRow {
  const char* name;
  // A plain function pointer, so the lambdas in the table must capture nothing; all they need
  // comes in through the two parameters.
  void (*open)(Opened&, const TempDir&);
  bool terminal, connectedSocket, inputAtEnd;
};
void PrintTo(const FactsRow& row, std::ostream* os) { *os << row.name; }

// Writes at most the first byte of `sent`, while `waiting` keeps the whole string, so callers pass
// an empty string or a single character. Both types of pair are connected, which leaves the type
// alone to set the datagram row apart from the stream rows.
void SocketPair(Opened& o, int type, bool peerGone, const char* sent) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, type, 0, pair), 0);
  o.looked = o.Keep(pair[0]);
  if (*sent != '\0') {
    ASSERT_EQ(write(pair[1], sent, 1), 1);
  }
  o.waiting = sent;
  if (peerGone) {
    close(pair[1]);
  } else {
    o.Keep(pair[1]);
  }
}

// The read end is the one looked at. The byte is written before the writer is closed, because a
// pipe still delivers what it holds after its last writer has gone: with "y" inside it is not yet
// at its end, with nothing inside it is.
void Pipe(Opened& o, bool writerGone, const char* sent) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  o.looked = o.Keep(pipeFds[0]);
  if (*sent != '\0') {
    ASSERT_EQ(write(pipeFds[1], sent, 1), 1);
  }
  o.waiting = sent;
  if (writerGone) {
    close(pipeFds[1]);
  } else {
    o.Keep(pipeFds[1]);
  }
}

// The file is opened afresh, so reading starts at offset 0: an empty file is at its end at once,
// and one holding "z" is not.
void File(Opened& o, const TempDir& dir, const char* contents) {
  const std::string path = dir.Write("file", contents);
  o.looked = o.Keep(open(path.c_str(), O_RDONLY));
  o.waiting = contents;
}

class DescriptorFactsTable : public ::testing::TestWithParam<FactsRow> {
 protected:
  TempDir dir;
};

TEST_P(DescriptorFactsTable, TellWhatTheDescriptorIsAndTakeNothingFromIt) {
  const FactsRow& row = GetParam();
  Opened opened;
  row.open(opened, dir);
  // A fatal assertion inside a helper returns only from that helper, so the test would carry on
  // with `looked` still -1 or holding a failed open. This check stops it before any facts are
  // taken.
  ASSERT_GE(opened.looked, 0);
  const DescriptorFacts facts = FactsOfDescriptor(opened.looked);
  EXPECT_TRUE(facts.open);
  EXPECT_EQ(facts.terminal, row.terminal);
  EXPECT_EQ(facts.connectedSocket, row.connectedSocket);
  EXPECT_EQ(facts.inputAtEnd, row.inputAtEnd);
  // The narrower question must agree with the full facts on every row, including the datagram and
  // unconnected sockets.
  EXPECT_EQ(IsConnectedStreamSocket(opened.looked), row.connectedSocket);
  // Whatever was waiting is still there to read.
  if (!opened.waiting.empty()) {
    // This read comes after both queries, so a byte consumed by either would be missing here. It
    // cannot block when the byte is intact, as the helpers put it there beforehand.
    char byte = 0;
    ASSERT_EQ(read(opened.looked, &byte, 1), 1);
    EXPECT_EQ(byte, opened.waiting[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DescriptorFactsTable,
    ::testing::Values(
        FactsRow{"ConnectedSocketWithNothingWaiting",
                 [](Opened& o, const TempDir&) { SocketPair(o, SOCK_STREAM, false, ""); }, false, true, false},
        FactsRow{"ConnectedSocketWithAByteWaiting",
                 [](Opened& o, const TempDir&) { SocketPair(o, SOCK_STREAM, false, "x"); }, false, true, false},
        FactsRow{"DatagramSocketIsNoStream",
                 [](Opened& o, const TempDir&) { SocketPair(o, SOCK_DGRAM, false, ""); }, false, false, false},
        FactsRow{"UnconnectedSocket",
                 [](Opened& o, const TempDir&) { o.looked = o.Keep(socket(AF_INET, SOCK_STREAM, 0)); }, false,
                 false, false},
        FactsRow{"PipeWithItsWriterThere", [](Opened& o, const TempDir&) { Pipe(o, false, ""); }, false, false,
                 false},
        FactsRow{"PipeWhoseWriterIsGone", [](Opened& o, const TempDir&) { Pipe(o, true, ""); }, false, false, true},
        FactsRow{"PipeWithAByteLeftAfterItsWriter", [](Opened& o, const TempDir&) { Pipe(o, true, "y"); }, false,
                 false, false},
        FactsRow{"DevNull", [](Opened& o, const TempDir&) { o.looked = o.Keep(open("/dev/null", O_RDONLY)); },
                 false, false, true},
        FactsRow{"EmptyFile", [](Opened& o, const TempDir& d) { File(o, d, ""); }, false, false, true},
        FactsRow{"FileWithSomethingInIt", [](Opened& o, const TempDir& d) { File(o, d, "z"); }, false, false,
                 false},
        FactsRow{"PseudoTerminal",
                 [](Opened& o, const TempDir&) {
                   // The master is kept open for the whole case, since the slave would report a
                   // hang-up without it. O_NOCTTY on both opens keeps the terminal from becoming
                   // the test's controlling one, and the slave can be opened only after unlockpt.
                   const int master = o.Keep(posix_openpt(O_RDWR | O_NOCTTY));
                   ASSERT_GE(master, 0);
                   ASSERT_EQ(grantpt(master), 0);
                   ASSERT_EQ(unlockpt(master), 0);
                   o.looked = o.Keep(open(ptsname(master), O_RDWR | O_NOCTTY));
                 },
                 true, false, false}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A socket whose caller has gone gives end of input, and is seen so
// without a byte taken from it.
TEST(DescriptorFacts, SocketWhosePeerIsGoneIsAtItsEnd) {
  Opened opened;
  SocketPair(opened, SOCK_STREAM, true, "");
  EXPECT_TRUE(FactsOfDescriptor(opened.looked).inputAtEnd);
}

TEST(DescriptorFacts, ClosedDescriptorIsNothing) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  close(pipeFds[0]);
  close(pipeFds[1]);
  // Nothing is opened between the closes and this call, so the old number still refers to no
  // descriptor. Unlike the -1 tried last, it is a number that was valid a moment ago.
  const DescriptorFacts facts = FactsOfDescriptor(pipeFds[0]);
  EXPECT_FALSE(facts.open);
  EXPECT_FALSE(facts.connectedSocket);
  EXPECT_FALSE(facts.inputAtEnd);
  EXPECT_FALSE(FactsOfDescriptor(-1).open);
}

}  // namespace
