// ByteSet: a small set of byte values fixed at compile time, and the search of
// a run of text for the first of them eight bytes at a time, for code that
// acts on a few control bytes in long runs of plain text.
#pragma once

#include <algorithm>
#include <array>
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
    for (; at + 8 <= size; at += 8) {
      std::uint64_t word;
      std::memcpy(&word, data + at, 8);
      if (!MayHold(word)) continue;
      for (std::size_t i = at; i < at + 8; ++i)
        if (contains(data[i])) return i;
    }
    for (; at < size; ++at)
      if (contains(data[at])) return at;
    return size;
  }

 private:
  static constexpr std::uint64_t kOnes = 0x0101010101010101u;
  static constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  // The members up to 20h are looked for together, by one test of a word for
  // a byte below the highest of them plus one; each member above 20h (two at
  // most) by a test of its own.
  static constexpr unsigned kLowest = 0x20;
  static constexpr unsigned kBelow = std::max({0u, (kMembers <= kLowest ? kMembers + 1u : 0u)...});
  static constexpr std::size_t kOthersCount = ((kMembers >= kBelow ? 1u : 0u) + ... + 0u);
  static_assert(kOthersCount <= 2, "ByteSet: at most two members above 20h");

  static constexpr std::array<bool, 256> kTable = [] {
    std::array<bool, 256> table{};
    ((table[kMembers] = true), ...);
    return table;
  }();
  static constexpr std::array<std::uint64_t, kOthersCount> kOthers = [] {
    std::array<std::uint64_t, kOthersCount> others{};
    std::size_t count = 0;
    ((kMembers >= kBelow ? void(others[count++] = kOnes * kMembers) : void()), ...);
    return others;
  }();

  // The high bit of a byte is set where some byte of the word is below
  // `limit` (at most 80h): the subtraction borrows into a byte's high bit
  // only from a byte below it.
  static constexpr std::uint64_t BytesBelow(std::uint64_t word, unsigned limit) {
    return (word - kOnes * limit) & ~word & kHighBits;
  }
  // False only when no byte of the word is a member; true may be a byte that
  // is not one (a low byte the set does not hold), which the table settles.
  // The tests are joined without branches, so a word costs a few operations.
  static constexpr bool MayHold(std::uint64_t word) {
    std::uint64_t found = kBelow != 0 ? BytesBelow(word, kBelow) : 0;
    for (std::uint64_t other : kOthers) found |= BytesBelow(word ^ other, 1);
    return found != 0;
  }
};
