// Standard error told apart from the caller's line: the same terminal, pipe
// or socket as a line descriptor is the line, whatever descriptor holds it;
// another file of the same kind is not.
#include "platform/process/standard_error_use.h"

#include <gtest/gtest.h>

#include "platform/console/headless_terminal.h"
#include "platform/process/start_failure_log.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The descriptors of one case: what a BBS could hand the door as its line
// (in, out) and as its standard error.
struct Streams {
  int in = -1, out = -1, error = -1;
  std::vector<int> open;
  ~Streams() {
    for (int fd : open) close(fd);
  }
};

struct StreamsCase {
  const char* name;
  std::function<void(Streams&)> make;
  bool errorIsTheLine;
};
void PrintTo(const StreamsCase& c, std::ostream* os) { *os << c.name; }

void Pty(Streams& s, bool errorOnIt) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  s.open = {master, slave};
  s.in = s.out = slave;
  if (errorOnIt) {
    // Opened again by name, as a child of the BBS's session would have it.
    s.error = open(ttyname(slave), O_RDWR | O_NOCTTY);
  } else {
    int otherMaster = -1;
    ASSERT_EQ(openpty(&otherMaster, &s.error, nullptr, nullptr, nullptr), 0);
    s.open.push_back(otherMaster);
  }
  s.open.push_back(s.error);
}

void Pipes(Streams& s, bool errorIsOutput) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  s.open = {in[0], in[1], out[0], out[1]};
  s.in = in[0];
  s.out = out[1];
  if (errorIsOutput) {
    s.error = dup(out[1]);
  } else {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    s.open.push_back(err[0]);
    s.error = err[1];
  }
  s.open.push_back(s.error);
}

class StandardErrorUseTest : public ::testing::TestWithParam<StreamsCase> {};

TEST_P(StandardErrorUseTest, TellsTheCallersLineFromAnotherFile) {
  Streams s;
  GetParam().make(s);
  ASSERT_GE(s.error, 0);
  EXPECT_EQ(IsOneOfTheLine(s.error, {s.in, s.out}), GetParam().errorIsTheLine);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StandardErrorUseTest,
    ::testing::Values(StreamsCase{"SamePseudoTerminal", [](Streams& s) { Pty(s, true); }, true},
                      StreamsCase{"AnotherPseudoTerminal", [](Streams& s) { Pty(s, false); }, false},
                      StreamsCase{"OutputPipeDuplicated", [](Streams& s) { Pipes(s, true); }, true},
                      StreamsCase{"PipeOfItsOwn", [](Streams& s) { Pipes(s, false); }, false},
                      StreamsCase{"TheSocketItself",
                                  [](Streams& s) {
                                    int pair[2];
                                    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
                                    s.open = {pair[0], pair[1]};
                                    s.in = pair[0];
                                    s.error = dup(pair[0]);
                                    s.open.push_back(s.error);
                                  },
                                  true},
                      StreamsCase{"NoLineDescriptors",
                                  [](Streams& s) {
                                    s.error = dup(STDIN_FILENO);
                                    s.open.push_back(s.error);
                                  },
                                  false}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// While standard error is the caller's line, neither the console's messages
// nor a start-up failure reach it; otherwise both do.
TEST(StandardErrorUseSwitch, MessagesStayOffStandardErrorWhileItIsTheLine) {
  int captured[2];
  ASSERT_EQ(pipe2(captured, O_NONBLOCK), 0);
  const int savedError = dup(STDERR_FILENO);
  dup2(captured[1], STDERR_FILENO);
  const auto written = [&] {
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = read(captured[0], buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    return got;
  };
  KeepMessagesOffStandardError(true);
  WriteToStandardError("to the caller\n");
  TellStartFailure("to the caller too");
  const std::string whileOff = written();
  KeepMessagesOffStandardError(false);
  WriteToStandardError("to the sysop\n");
  const std::string whileOn = written();
  dup2(savedError, STDERR_FILENO);
  close(savedError);
  close(captured[0]);
  close(captured[1]);
  EXPECT_EQ(whileOff, "");
  EXPECT_EQ(whileOn, "to the sysop\n");
}

}  // namespace
