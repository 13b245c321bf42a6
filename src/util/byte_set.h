// ByteSet: a small set of byte values, and the search of a run of text for the
// first of them eight bytes at a time, for code that acts on a few control
// bytes in long runs of plain text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string_view>

class ByteSet {
 public:
  // The members up to 20h are looked for together, by one test of a word for
  // a byte below the highest of them plus one; each member above 20h (two at
  // most) by a test of its own.
  constexpr ByteSet(std::initializer_list<unsigned char> members) {
    for (unsigned char member : members) {
      table_[member] = true;
      if (member <= kLowest) belowLimit_ = std::max<unsigned>(belowLimit_, member + 1u);
    }
    for (unsigned char member : members) {
      if (member < belowLimit_) continue;
      if (othersCount_ == others_.size()) throw std::logic_error("ByteSet: more than two members above 20h");
      others_[othersCount_++] = Repeated(member);
    }
  }

  constexpr bool contains(unsigned char byte) const { return table_[byte]; }
  bool contains(char byte) const { return table_[static_cast<unsigned char>(byte)]; }

  // Where the first member is in text, or text.size() when none is there.
  std::size_t FindIn(std::string_view text) const {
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
  static constexpr unsigned kLowest = 0x20;
  static constexpr std::uint64_t kOnes = 0x0101010101010101u;
  static constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  static constexpr std::uint64_t Repeated(unsigned char byte) { return kOnes * byte; }
  // Whether some byte of the word is below `limit` (at most 80h): the
  // subtraction borrows into a byte's high bit only from a byte that was below it.
  static constexpr bool HasByteBelow(std::uint64_t word, std::uint64_t repeatedLimit) {
    return ((word - repeatedLimit) & ~word & kHighBits) != 0;
  }
  // False only when no byte of the word is a member; true may be a byte that
  // is not one (a low byte the set does not hold), which the table settles.
  constexpr bool MayHold(std::uint64_t word) const {
    bool may = belowLimit_ != 0 && HasByteBelow(word, Repeated(static_cast<unsigned char>(belowLimit_)));
    for (std::size_t i = 0; i < othersCount_; ++i) may = may || HasByteBelow(word ^ others_[i], kOnes);
    return may;
  }

  std::array<bool, 256> table_{};
  unsigned belowLimit_ = 0;  // members below this (at most 21h) are found by HasByteBelow
  std::array<std::uint64_t, 2> others_{};
  std::size_t othersCount_ = 0;
};
