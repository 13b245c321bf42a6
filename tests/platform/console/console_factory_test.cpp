// Choosing the local console: the sysop's terminal only when standard input
// is a terminal and not the caller's line; headless (no keys at all) for the
// caller on standard input and output, a pipe, a file or /dev/null.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/console/console_factory.h"

namespace {

class RecordingWaitSet : public WaitSet {
 public:
  void Watch(int fd) override { watched.push_back(fd); }
  void Unwatch(int fd) override { unwatched.push_back(fd); }
  std::vector<int> watched, unwatched;
};

// Puts another descriptor on standard input for one test and the real one
// back afterwards.
class StandardInputAs {
 public:
  explicit StandardInputAs(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
  ~StandardInputAs() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(ConsoleFactoryTest, CallerOnStandardInputAndOutputGivesAHeadlessConsole) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  {
    StandardInputAs terminal(slave);
    RecordingWaitSet waitSet;
    auto console = MakeLocalConsole(LineOptions{.kind = LineKind::Stdio}, waitSet);
    EXPECT_TRUE(console->Headless());
    EXPECT_TRUE(waitSet.watched.empty());
    termios modes{};
    ASSERT_EQ(tcgetattr(slave, &modes), 0);
    EXPECT_NE(modes.c_lflag & ICANON, 0u) << "the caller's terminal was left alone";
  }
  close(slave);
  close(master);
}

// Standard error goes to a pipe for one test, so what the console copies
// there can be read back.
class StandardErrorCapture {
 public:
  StandardErrorCapture() : saved_(dup(STDERR_FILENO)) {
    if (pipe(pipe_) == 0) dup2(pipe_[1], STDERR_FILENO);
  }
  ~StandardErrorCapture() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(pipe_[0]);
    close(pipe_[1]);
  }
  std::string Take() {
    std::string text;
    char buffer[256];
    fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
    for (ssize_t got; (got = read(pipe_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    return text;
  }

 private:
  int saved_;
  int pipe_[2] = {-1, -1};
};

TEST(ConsoleFactoryTest, HeadlessMessagesReachStandardErrorAsUtf8Lines) {
  RecordingWaitSet waitSet;
  auto console = MakeLocalConsole(LineOptions{.kind = LineKind::Stdio}, waitSet);
  StandardErrorCapture standardError;
  console->Write("not copied\r\n");
  console->SetMessagesToStandardError(true);
  console->Write(" \xfe No BBS system detected, halting !\r\n");
  console->SetMessagesToStandardError(false);
  console->Write("not copied either\r\n");
  EXPECT_EQ(standardError.Take(), " \u25A0 No BBS system detected, halting !\n");
}

TEST(ConsoleFactoryTest, StandardInputThatIsNoTerminalGivesNoKeys) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  ASSERT_EQ(write(pipeFds[1], "phantom", 7), 7);
  const int devNull = open("/dev/null", O_RDONLY);
  for (int fd : {pipeFds[0], devNull}) {
    StandardInputAs input(fd);
    RecordingWaitSet waitSet;
    auto console = MakeLocalConsole(LineOptions{}, waitSet);
    EXPECT_TRUE(console->Headless());
    EXPECT_FALSE(console->KeyPressed());
    EXPECT_TRUE(waitSet.watched.empty());
  }
  close(devNull);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

// A BBS that runs the door on a terminal nobody watches: --headless leaves
// the terminal alone and serves the viewer instead.
TEST(ConsoleFactoryTest, HeadlessAskedLeavesTheTerminalAlone) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  {
    StandardInputAs terminal(slave);
    RecordingWaitSet waitSet;
    auto console = MakeLocalConsole(LineOptions{.kind = LineKind::Socket, .socketFd = 5, .headless = true}, waitSet);
    EXPECT_TRUE(console->Headless());
    EXPECT_TRUE(waitSet.watched.empty()) << "no sysop keys are read from it";
    termios during{};
    ASSERT_EQ(tcgetattr(slave, &during), 0);
    EXPECT_EQ(during.c_lflag, before.c_lflag);
  }
  close(slave);
  close(master);
}

TEST(ConsoleFactoryTest, SysopsTerminalOnStandardInputIsTakenAndWatched) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  {
    StandardInputAs terminal(slave);
    RecordingWaitSet waitSet;
    {
      auto console = MakeLocalConsole(LineOptions{.kind = LineKind::Socket, .socketFd = 5}, waitSet);
      EXPECT_FALSE(console->Headless());
      EXPECT_EQ(waitSet.watched, std::vector<int>{STDIN_FILENO});
      termios during{};
      ASSERT_EQ(tcgetattr(slave, &during), 0);
      EXPECT_EQ(during.c_lflag & ICANON, 0u);
    }
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
  }
  close(slave);
  close(master);
}

}  // namespace
