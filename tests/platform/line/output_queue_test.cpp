// The line's output queue: bytes leave in the order they came, across
// growth beyond the first capacity and after part was taken from the front.
#include <gtest/gtest.h>

#include <string>

#include "platform/line/output_queue.h"
#include "platform/link_test_support.h"

namespace {

std::string Queued(const OutputQueue& queue) {
  return std::string(reinterpret_cast<const char*>(queue.data()), queue.size());
}

TEST(OutputQueueTest, KeepsOrderAcrossGrowthAndTakingFromTheFront) {
  OutputQueue queue(4);
  EXPECT_TRUE(queue.empty());
  queue.Append(Bytes("abc"));
  queue.Append(Bytes(""));
  queue.Append(Bytes("defgh"));  // beyond the first capacity
  EXPECT_EQ(Queued(queue), "abcdefgh");
  queue.DropFront(3);
  EXPECT_EQ(Queued(queue), "defgh");
  const std::string large(1000, 'x');
  queue.Append(Bytes(large));  // more than doubling gives
  EXPECT_EQ(Queued(queue), "defgh" + large);
  queue.DropFront(queue.size());
  EXPECT_TRUE(queue.empty());
  queue.Append(Bytes("i"));
  EXPECT_EQ(Queued(queue), "i");
  queue.Clear();
  EXPECT_TRUE(queue.empty());
}

}  // namespace
