// The serial back end on a pseudo-terminal named by RA_COM1: the test holds
// the master side, as the modem (or a BBS's network bridge) would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/line/link_serial.h"
#include "platform/link_test_support.h"
#include "platform/virtual/virtual_process.h"

namespace {

TEST(SerialDevicePathTest, ComPortToDevice) {
  VirtualProcess process;
  process.SetEnv("RA_COM3", "/dev/ttyUSB0");
  struct Case {
    std::uint16_t port;
    const char* device;
  };
  const Case cases[] = {
      {0, "/dev/ttyS0"},      // COM1
      {1, "/dev/ttyS1"},      // COM2
      {2, "/dev/ttyUSB0"},    // COM3, named in the environment
      {254, "/dev/ttyS254"},  // COM255
      {0xFFFF, ""},           // COM 0 names no line
      {255, ""},              // the "no port" value is never a device
  };
  for (const Case& c : cases) EXPECT_EQ(SerialLink::DevicePath(c.port, process), c.device) << c.port;
}

TEST(SerialLinkInitTest, FailsWhenTheLineCannotBeOpened) {
  RecordingWaitSet waitSet;
  VirtualProcess process;
  SerialLink link(waitSet, process);
  process.SetEnv("RA_COM1", "/nonexistent/ttyS9");
  EXPECT_FALSE(link.Init(0)) << "missing device";
  process.SetEnv("RA_COM1", "/dev/null");
  EXPECT_FALSE(link.Init(0)) << "not a terminal";
  EXPECT_FALSE(link.Init(0xFFFF)) << "COM 0";
  EXPECT_TRUE(waitSet.watched.empty());
}

class SerialLinkPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int slave = -1;
    char name[128];
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // As the BBS might leave it: canonical, echoing, slow, with output processing.
    termios mode{};
    ASSERT_EQ(tcgetattr(slave, &mode), 0);
    mode.c_lflag |= ICANON | ECHO;
    mode.c_oflag |= OPOST | ONLCR;
    cfsetspeed(&mode, B2400);
    ASSERT_EQ(tcsetattr(slave, TCSANOW, &mode), 0);
    devicePath = name;
    process.SetEnv("RA_COM1", devicePath);
    // Held open so the line's settings can be read while the link has it, and
    // closed by the tests that need the link to hold the only slave descriptor.
    slaveFd = slave;
  }
  void TearDown() override {
    link.reset();
    if (slaveFd >= 0) close(slaveFd);
    if (master >= 0) close(master);
  }
  void OpenLink() {
    link = std::make_unique<SerialLink>(waitSet, process);
    ASSERT_TRUE(link->Init(0));
  }
  std::string Received() {
    std::string got;
    while (link->LineStatus() & Link::kByteWaiting) got += static_cast<char>(link->ReceiveByte());
    return got;
  }
  void SetHangUpOnClose() {
    termios mode = Mode();
    mode.c_cflag |= HUPCL;
    ASSERT_EQ(tcsetattr(slaveFd, TCSANOW, &mode), 0);
  }
  termios Mode() {
    termios mode{};
    tcgetattr(slaveFd, &mode);
    return mode;
  }

  RecordingWaitSet waitSet;
  VirtualProcess process;
  std::string devicePath;
  int master = -1;
  int slaveFd = -1;
  std::unique_ptr<SerialLink> link;
};

TEST_F(SerialLinkPtyTest, KeysArriveOneByOneUnechoedAndOutputIsUnchanged) {
  OpenLink();
  EXPECT_EQ(waitSet.watched.size(), 1u);
  WriteAll(master, "k");  // no line end: a canonical line would hold it back
  pollfd ready{slaveFd, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 1000), 1) << "the key is readable on its own";
  EXPECT_EQ(Received(), "k");
  // An echo of the key would reach the master before anything the door sends.
  link->Send(Bytes("a\nb"));
  EXPECT_EQ(link->LineStatus() & Link::kCarrierDetect, Link::kCarrierDetect);
  EXPECT_EQ(ReadAtLeast(master, 3), "a\nb") << "no echo, and no CR added to the door's line feeds";
}

TEST_F(SerialLinkPtyTest, SpeedIsKeptAndTheBbsSettingsComeBackAtDeinit) {
  termios before = Mode();
  OpenLink();
  termios during = Mode();
  EXPECT_EQ(cfgetospeed(&during), B2400);
  EXPECT_EQ(during.c_cflag, before.c_cflag) << "word format and flow control untouched";
  EXPECT_FALSE(during.c_lflag & (ICANON | ECHO));
  link->Deinit();
  termios after = Mode();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_TRUE(waitSet.watched.empty());
  EXPECT_EQ(link->LineStatus(), 0);
}

// The BBS has the line hang up on its last close (HUPCL), as a BBS that ends
// its calls by closing the port does. The door's own close must never be
// that close: it clears HUPCL while it holds the line.
TEST_F(SerialLinkPtyTest, HupclIsClearWhileTheDoorHoldsTheLineAndComesBackWhileTheBbsHoldsIt) {
  SetHangUpOnClose();
  const termios before = Mode();
  OpenLink();
  EXPECT_FALSE(Mode().c_cflag & HUPCL) << "a door killed now would not hang up";
  EXPECT_EQ(Mode().c_cflag | HUPCL, before.c_cflag) << "nothing else of the word format changes";
  link->Deinit();
  // The test holds the slave as the BBS would: the door's close was not the
  // last, so the BBS's whole setting could come back.
  EXPECT_EQ(Mode().c_cflag, before.c_cflag);
  EXPECT_EQ(Mode().c_lflag, before.c_lflag);
}

// When the door holds the line's last descriptor, HUPCL put back before the
// close would lower DTR at the close and hang up the caller the BBS expects
// to find still on the line. Everything else of the BBS's comes back.
TEST_F(SerialLinkPtyTest, HoldingTheLastDescriptorTheDoorClosesWithHupclClear) {
  SetHangUpOnClose();
  const termios before = Mode();
  close(slaveFd);
  slaveFd = -1;
  OpenLink();
  link->Deinit();
  // The pseudo-terminal keeps its settings while the master is open.
  slaveFd = open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slaveFd, 0);
  const termios after = Mode();
  EXPECT_FALSE(after.c_cflag & HUPCL);
  EXPECT_EQ(after.c_cflag | HUPCL, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
}

// Lowering DTR is meant to hang up: the BBS's HUPCL is back before that close.
TEST_F(SerialLinkPtyTest, HangingUpPutsHupclBackBeforeTheClose) {
  SetHangUpOnClose();
  OpenLink();
  link->SetDtr(false);
  EXPECT_TRUE(Mode().c_cflag & HUPCL);
}

TEST_F(SerialLinkPtyTest, CarrierUntilTheOtherSideHangsUp) {
  OpenLink();
  EXPECT_TRUE(link->LineStatus() & Link::kCarrierDetect) << "no modem lines: carrier is assumed";
  close(master);
  master = -1;
  EXPECT_FALSE(link->LineStatus() & Link::kCarrierDetect);
  EXPECT_FALSE(link->CarrierSeen());
}

TEST_F(SerialLinkPtyTest, LoweringDtrWithoutModemLinesHangsUpTheLine) {
  close(slaveFd);
  slaveFd = -1;
  OpenLink();
  link->Send(Bytes("bye"));
  link->SetDtr(false);
  EXPECT_EQ(ReadAtLeast(master, 3), "bye");
  EXPECT_FALSE(link->LineStatus() & Link::kCarrierDetect);
  // The link held the only slave descriptor: the master now sees the hang-up.
  pollfd hangUp{master, POLLIN, 0};
  ASSERT_EQ(poll(&hangUp, 1, 1000), 1);
  EXPECT_TRUE(hangUp.revents & POLLHUP);
  EXPECT_TRUE(waitSet.watched.empty());
}

}  // namespace
