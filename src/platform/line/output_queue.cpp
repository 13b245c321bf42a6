// OutputQueue: growth and taking from the front.
#include "platform/line/output_queue.h"

#include <algorithm>

OutputQueue::OutputQueue(std::size_t capacity)
    : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity)), capacity_(capacity) {}

void OutputQueue::DropFront(std::size_t n) {
  std::memmove(bytes_.get(), bytes_.get() + n, size_ - n);
  size_ -= n;
}

void OutputQueue::Grow(std::size_t more) {
  // Doubling keeps a run of large sends to a few copies of what is queued.
  const std::size_t capacity = std::max(2 * capacity_, size_ + more);
  auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  if (size_ != 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}
