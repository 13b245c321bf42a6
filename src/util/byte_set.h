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
      if (halves[0] != 0) return at + FirstHit(data + at, halves[0]);
      if (halves[1] != 0) return at + 8 + FirstHit(data + at + 8, halves[1]);
    }
    // Short runs are common (the text between two escape sequences): eight
    // more at once before the last few one by one.
    if (at + 8 <= size) {
      HalfBlock block;
      std::memcpy(&block, data + at, 8);
      const auto hits = ((block == kMembers) | ...);
      std::uint64_t word;
      std::memcpy(&word, &hits, 8);
      if (word != 0) return at + FirstHit(data + at, word);
      at += 8;
    }
    for (; at < size; ++at)
      if (contains(data[at])) return at;
    return size;
  }

 private:
  static constexpr std::size_t kBlock = 16;
  using Block = unsigned char __attribute__((vector_size(kBlock)));

  using HalfBlock = unsigned char __attribute__((vector_size(8)));

  // The place of the first member among the eight bytes whose compare gave
  // `hits`: on a little-endian machine the lowest set bit's byte.
  static std::size_t FirstHit(const char* bytes, std::uint64_t hits) {
    if constexpr (std::endian::native == std::endian::little) {
      return static_cast<std::size_t>(std::countr_zero(hits)) / 8;
    } else {
      std::size_t at = 0;
      while (!contains(bytes[at])) ++at;
      return at;
    }
  }

  static constexpr std::array<bool, 256> kTable = [] {
    std::array<bool, 256> table{};
    ((table[kMembers] = true), ...);
    return table;
  }();
};

// The set of the members of two sets: one search for what either of two
// stages acts on.
template <class First, class Second>
struct ByteSetUnion;
template <unsigned char... kFirst, unsigned char... kSecond>
struct ByteSetUnion<ByteSet<kFirst...>, ByteSet<kSecond...>> {
  using Set = ByteSet<kFirst..., kSecond...>;
};
