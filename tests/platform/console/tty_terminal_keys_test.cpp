// When the sysop's keyboard is read: at the poll after a wait that saw it
// readable, not after a wait that found it quiet, and every few milliseconds
// while the door keeps busy without waiting; a key typed meanwhile is never
// lost, only taken at the next read. Shown on a pseudo-terminal, with a wait
// set and a clock the test moves.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/link_test_support.h"
#include "platform/console/tty_terminal.h"

namespace {

long long fakeNow = 1000000;

class SteeredKeyboardWait : public RecordingWaitSet {
 public:
  bool TakeWoken(int fd) override { return woken.erase(fd) != 0; }
  bool TakeFoundQuiet(int fd) override { return foundQuiet.erase(fd) != 0; }
  std::set<int> woken;
  std::set<int> foundQuiet;
};

class TtyTerminalKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    terminal_ = TtyTerminal::Open(slave_, slave_, false, "xterm", -1, [] { return fakeNow; });
    ASSERT_NE(terminal_, nullptr);
    waitSet_.Watch(slave_);
    terminal_->ReadWhenWaitSaysSo(waitSet_);
    EXPECT_EQ(Keys(), "") << "the first poll reads: nothing typed yet";
  }
  void TearDown() override {
    terminal_.reset();
    close(slave_);
    close(master_);
  }
  // Types on the sysop's side and waits until the door's side holds it all.
  void Type(const std::string& keys) {
    WriteAll(master_, keys);
    int waiting = 0;
    for (int tries = 0; tries < 500 && waiting < static_cast<int>(keys.size()); ++tries) {
      pollfd arrived{slave_, POLLIN, 0};
      poll(&arrived, 1, 10);
      ASSERT_EQ(ioctl(slave_, FIONREAD, &waiting), 0);
    }
    ASSERT_EQ(waiting, static_cast<int>(keys.size()));
  }
  std::string Keys() {
    std::string keys;
    terminal_->TakeKeys(keys);
    return keys;
  }
  int master_ = -1, slave_ = -1;
  SteeredKeyboardWait waitSet_;
  std::unique_ptr<TtyTerminal> terminal_;
};

TEST_F(TtyTerminalKeysTest, AKeyTheWaitSawIsReadAtTheNextPoll) {
  Type("a");
  EXPECT_EQ(Keys(), "") << "no wait has seen it and no time has passed";
  waitSet_.woken.insert(slave_);
  EXPECT_EQ(Keys(), "a");
}

TEST_F(TtyTerminalKeysTest, AfterAQuietWaitThePollReadsNothingAndABusyDoorStillGetsTheKey) {
  Type("b");  // typed just after the wait ended
  waitSet_.foundQuiet.insert(slave_);
  fakeNow += 110;  // the wait slept the marquee's pause
  EXPECT_EQ(Keys(), "") << "the wait's finding stands for a read just made";
  fakeNow += TtyTerminal::kBusyReadMilliseconds - 1;
  EXPECT_EQ(Keys(), "");
  fakeNow += 1;
  EXPECT_EQ(Keys(), "b") << "a door that does not wait reads every few milliseconds";
}

TEST_F(TtyTerminalKeysTest, MoreThanOneReadHoldsIsTakenWithoutWaitingForAWake) {
  const std::string pasted(1100, 'x');
  Type(pasted);
  waitSet_.woken.insert(slave_);
  const std::string first = Keys();
  EXPECT_LT(first.size(), pasted.size()) << "one poll reads a bounded amount";
  EXPECT_EQ(first + Keys(), pasted) << "no key lost; the rest at the next poll, with no wake-up and no time passed";
  Type("y");
  EXPECT_EQ(Keys(), "") << "the paste is all taken: back to reading when the wait says so";
}

}  // namespace
