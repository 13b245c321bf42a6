// OutputQueue: the bytes queued for the caller's line, appended a span at a
// time and taken from the front as writes take them. A statement's bytes are
// appended at every poll, so appending is one capacity check and one copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

class OutputQueue {
 public:
  // Room for this much before the first growth.
  explicit OutputQueue(std::size_t capacity);

  void Append(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > capacity_ - size_) Grow(bytes.size());
    // A span may be empty with no storage behind it; memcpy must not see that.
    if (!bytes.empty()) std::memcpy(bytes_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  // Takes the first n bytes away (n at most size()).
  void DropFront(std::size_t n);
  void Clear() { size_ = 0; }

  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  // Makes room for `more` bytes behind what is queued.
  void Grow(std::size_t more);

  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_;
};
