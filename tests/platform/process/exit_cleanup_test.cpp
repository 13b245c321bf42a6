// The one cleanup on the ways out that run no destructors: every registered
// step runs, in its order, on exit() and on a fatal signal, and the real
// parties (the sysop's terminal, the viewer's socket) are both put right.
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/child_process.h"
#include "platform/console/tty_terminal.h"
#include "platform/process/exit_cleanup.h"
#include "platform/viewer/attach_directory.h"
#include "platform/viewer/attach_server.h"
#include "platform/viewer/attach_test_support.h"
#include "support/temp_dir.h"

namespace {

// Each step writes its letter here, so the parent sees which ran and in
// what order.
int gStepLog = -1;
void LogRemoveFiles() { (void)!write(gStepLog, "F", 1); }
void LogRestoreTerminal() { (void)!write(gStepLog, "T", 1); }

std::string ReadAll(int fd) {
  std::string text;
  char buffer[256];
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

struct WayOutCase {
  const char* name;
  std::function<void()> leave;
  int childResult;  // as RunInChild reports it
};
void PrintTo(const WayOutCase& c, std::ostream* os) { *os << c.name; }

class ExitCleanupWayOutTest : public ::testing::TestWithParam<WayOutCase> {};

// Registered in the opposite order on purpose: the steps run in their own
// order, each once, whichever way the process goes.
TEST_P(ExitCleanupWayOutTest, RunsEveryStepOnceInItsOrder) {
  int log[2];
  ASSERT_EQ(pipe(log), 0);
  const int result = RunInChild([&] {
    close(log[0]);
    gStepLog = log[1];
    RegisterExitCleanup(ExitCleanupStep::RestoreTerminal, LogRestoreTerminal);
    RegisterExitCleanup(ExitCleanupStep::RemoveFiles, LogRemoveFiles);
    GetParam().leave();
    return 1;
  });
  close(log[1]);
  EXPECT_EQ(result, GetParam().childResult);
  EXPECT_EQ(ReadAll(log[0]), "FT");
  close(log[0]);
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitCleanupWayOutTest,
                         ::testing::Values(WayOutCase{"Exit", [] { std::exit(0); }, 0},
                                           WayOutCase{"FatalSignal", [] { raise(SIGTERM); }, 1000 + SIGTERM}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A door on the sysop's terminal that also serves a viewer, killed by a
// signal it does not handle: the terminal is back in its modes and on the
// normal screen, and the socket is gone.
TEST(ExitCleanupTest, FatalSignalRestoresTheTerminalAndRemovesTheViewersSocket) {
  TempDir tmp;
  const std::string socketPath = attach::AttachSocketPath(tmp / "run", 3);
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);

  const int result = RunInChild([&] {
    close(master);
    // Never destroyed: the signal ends the process before any destructor.
    static auto* terminal = TtyTerminal::Open(slave, slave, false, "xterm", -1).release();
    if (terminal == nullptr) return 1;
    RestoreLocalTerminalOnExit();
    static auto* waitSet = new attach_test::RecordingWaitSet;
    static auto* server = new AttachServer(*waitSet, attach_test::TestClock, geteuid());
    if (!server->Listen(tmp / "run", 3).empty()) return 2;
    struct stat status{};
    if (stat(socketPath.c_str(), &status) != 0) return 3;
    raise(SIGTERM);
    return 4;
  });
  EXPECT_EQ(result, 1000 + SIGTERM);

  struct stat status{};
  EXPECT_NE(stat(socketPath.c_str(), &status), 0) << "the viewer's socket was left behind";
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  close(slave);
  const std::string shown = ReadAll(master);
  EXPECT_NE(shown.find("\x1b[?1049h"), std::string::npos) << "the terminal was never taken";
  EXPECT_TRUE(shown.ends_with("\x1b[0m\x1b[?25h\x1b[?1049l")) << "the normal screen is not back";
  close(master);
}

}  // namespace
