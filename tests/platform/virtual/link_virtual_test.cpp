// The scripted line that the kit's tests run on: what it records must be what
// the kit did, byte for byte, so those tests can trust it.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "platform/virtual/virtual_link.h"

namespace {

using ::testing::ElementsAre;

std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(VirtualLinkTest, SentBytesWaitForAPollAndPurgeDropsOnlyUnflushed) {
  VirtualLink link;
  link.Send(Bytes("ab"));
  EXPECT_EQ(link.Unflushed(), "ab");
  link.LineStatus();
  EXPECT_EQ(link.Unflushed(), "");
  link.Send(Bytes("cd"));
  link.PurgeOutput();
  link.Send(Bytes("e"));
  EXPECT_EQ(link.TakeSent(), "abe");
  EXPECT_EQ(link.TakeSent(), "");
}

TEST(VirtualLinkTest, StatusBitsFollowCarrierInputAndDrain) {
  VirtualLink link;
  EXPECT_EQ(link.LineStatus(), Link::kCarrierDetect | Link::kTransmitEmpty);
  link.QueueInput("x");
  EXPECT_EQ(link.LineStatus(), Link::kCarrierDetect | Link::kTransmitEmpty | Link::kByteWaiting);
  EXPECT_EQ(link.ReceiveByte(), 'x');
  EXPECT_EQ(link.ReceiveByte(), 0);
  link.SetCarrier(false);
  link.SetDrains(false);
  EXPECT_EQ(link.LineStatus(), 0);
  EXPECT_FALSE(link.CarrierSeen());
}

TEST(VirtualLinkTest, LogsControlOperationsAndDtrDropHangsUp) {
  VirtualLink link;
  link.SetInitResult(false);
  EXPECT_FALSE(link.Init(3));
  link.SetBreak(true);
  link.SetBreak(false);
  link.PurgeOutput();
  link.SetDtr(true);
  EXPECT_TRUE(link.Carrier());
  link.SetDtr(false);
  EXPECT_FALSE(link.Carrier());
  link.Deinit();
  EXPECT_THAT(link.Log(), ElementsAre("init 3", "break 1", "break 0", "purge", "dtr 1", "dtr 0", "deinit"));
}

TEST(VirtualLinkTest, PollHookRunsBeforeTheStatusIsRead) {
  VirtualLink link;
  link.SetPollHook([&] {
    if (link.StatusPolls() == 2) link.SetCarrier(false);
  });
  EXPECT_TRUE(link.LineStatus() & Link::kCarrierDetect);
  EXPECT_FALSE(link.LineStatus() & Link::kCarrierDetect);
}

}  // namespace
