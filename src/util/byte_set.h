// ByteSet: a small set of byte values fixed at compile time, and the search of
// a run of text for the first of them sixteen bytes at a time, for code that
// acts on a few control bytes in long runs of plain text.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

template <unsigned char... kMembers>
class ByteSet {
 public:
  static constexpr bool contains(unsigned char byte) { return kTable[byte]; }
  static constexpr bool contains(char byte) { return kTable[static_cast<unsigned char>(byte)]; }

  // Where the first member is in text, or text.size() when none is there.
  static std::size_t FindIn(std::string_view text) {
    const char* data = text.data();
    const std::size_t size = text.size();
    std::size_t at = 0;
    for (; at + kBlock <= size; at += kBlock) {
      Block block;
      std::memcpy(&block, data + at, kBlock);
      // One compare of the whole block with each member (a vector compare
      // where the processor has one): each byte all ones where it is a member.
      const auto hits = ((block == kMembers) | ...);
      std::uint64_t halves[2];
      std::memcpy(halves, &hits, kBlock);
      if ((halves[0] | halves[1]) != 0) return at + FirstHit(data + at, halves);
    }
    for (; at < size; ++at)
      if (contains(data[at])) return at;
    return size;
  }

 private:
  static constexpr std::size_t kBlock = 16;
  using Block = unsigned char __attribute__((vector_size(kBlock)));

  // The place in the block of its first member: on a little-endian machine
  // the lowest set bit of the halves, whose first byte is their lowest.
  static std::size_t FirstHit(const char* block, const std::uint64_t (&halves)[2]) {
    if constexpr (std::endian::native == std::endian::little) {
      return halves[0] != 0 ? std::countr_zero(halves[0]) / 8 : 8 + std::countr_zero(halves[1]) / 8;
    } else {
      std::size_t at = 0;
      while (!contains(block[at])) ++at;
      return at;
    }
  }

  static constexpr std::array<bool, 256> kTable = [] {
    std::array<bool, 256> table{};
    ((table[kMembers] = true), ...);
    return table;
  }();
};
