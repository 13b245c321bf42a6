// MakeLink: the command line's choice of line gives the matching back end.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include "platform/line/link_factory.h"
#include "platform/line/link_serial.h"
#include "platform/line/link_socket.h"
#include "platform/line/link_stdio.h"
#include "platform/link_test_support.h"
#include "platform/virtual/virtual_process.h"

namespace {

TEST(MakeLinkTest, EachKindGetsItsBackEnd) {
  RecordingWaitSet waitSet;
  VirtualProcess process;
  EXPECT_NE(dynamic_cast<SerialLink*>(MakeLink({}, waitSet, process).get()), nullptr);
  EXPECT_NE(dynamic_cast<StdioLink*>(MakeLink({.kind = LineKind::Stdio}, waitSet, process).get()), nullptr);
  // The socket link owns the descriptor it is given, so give it one of its own.
  EXPECT_NE(dynamic_cast<SocketLink*>(MakeLink({.kind = LineKind::Socket, .socketFd = dup(0)}, waitSet, process).get()),
            nullptr);
}

TEST(MakeLinkTest, RawDecidesWhetherTheSocketSpeaksTelnet) {
  RecordingWaitSet waitSet;
  VirtualProcess process;
  for (bool raw : {false, true}) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    auto link = MakeLink({.kind = LineKind::Socket, .socketFd = pair[0], .raw = raw}, waitSet, process);
    ASSERT_TRUE(link->Init(0));
    link->Send(Bytes("\xFF"));
    link->Flush();
    std::string seen = ReadNow(pair[1]);
    if (raw) {
      EXPECT_EQ(seen, "\xFF");
    } else {
      EXPECT_EQ(seen.substr(0, 3), "\xFF\xFB\x01") << "offers first";
      EXPECT_EQ(seen.substr(seen.size() - 2), "\xFF\xFF");
    }
    close(pair[1]);
  }
}

}  // namespace
