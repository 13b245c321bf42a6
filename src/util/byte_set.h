// ByteSet: a small set of byte values fixed at compile time, and the search of
// a run of text for the first of them sixteen bytes to a vector compare, for
// code that acts on a few control bytes in long runs of plain text.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

template <unsigned char... kMembers>
class ByteSet {
 public:
  static constexpr bool contains(unsigned char byte) { return kTable[byte]; }
  static constexpr bool contains(char byte) { return kTable[static_cast<unsigned char>(byte)]; }

  // Where the first member is in text, or text.size() when none is there.
  static std::size_t FindIn(std::string_view text) {
    const char* data = text.data();
    const std::size_t size = text.size();
    if (size < kBlock) return FindInShort(data, size);
    std::size_t at = 0;
    // Long runs four blocks a step: a run with no candidate costs one test of
    // the four blocks' compares together.
    for (; at + kStep <= size; at += kStep) {
      const Hits first = Candidates(Load(data + at)), second = Candidates(Load(data + at + kBlock)),
                 third = Candidates(Load(data + at + 2 * kBlock)), fourth = Candidates(Load(data + at + 3 * kBlock));
      if (MaskOf((first | second) | (third | fourth)) == 0) continue;
      const std::uint64_t candidates = std::uint64_t{MaskOf(first)} | std::uint64_t{MaskOf(second)} << kBlock |
                                       std::uint64_t{MaskOf(third)} << 2 * kBlock |
                                       std::uint64_t{MaskOf(fourth)} << 3 * kBlock;
      if (const int found = FirstMember(data + at, candidates); found >= 0) return at + found;
    }
    for (; at + kBlock <= size; at += kBlock)
      if (const int found = FirstMember(data + at, MaskOf(Candidates(Load(data + at)))); found >= 0)
        return at + found;
    if (at == size) return size;
    // The last few bytes as the end of a block that ends with the text, so no
    // byte is read twice one at a time and none past the end; the block's
    // first bytes were searched already.
    const std::size_t last = size - kBlock;
    const int found = FirstMember(data + at, MaskOf(Candidates(Load(data + last))) >> (at - last));
    return found >= 0 ? at + found : size;
  }

 private:
  static constexpr std::size_t kBlock = 16;
  static constexpr std::size_t kStep = 4 * kBlock;
  using Block = unsigned char __attribute__((vector_size(kBlock)));
  // What a compare of two blocks gives: each byte all ones or all zeros.
  using Hits = signed char __attribute__((vector_size(kBlock)));

  // The members below 20h, the control characters the users of a set act
  // on, fall in one range that a single unsigned compare finds all at once;
  // those in it that are no members are taken off one by one afterwards.
  // Text is mostly printable, so few bytes are such candidates; a set with
  // only one or two control members compares them one by one instead.
  static constexpr unsigned char kFirstControl = 0x20;
  static constexpr int kControlMembers = ((kMembers < kFirstControl ? 1 : 0) + ...);
  static constexpr bool kRangeOfControls = kControlMembers >= 3;
  static constexpr unsigned char kLowControl = std::min({(kMembers < kFirstControl ? kMembers : 0xff)...});
  static constexpr unsigned char kHighControl = std::max({(kMembers < kFirstControl ? kMembers : 0)...});

  static Block Load(const char* bytes) {
    Block block;
    std::memcpy(&block, bytes, kBlock);
    return block;
  }

  // kHalf bytes from first, then kHalf from second, zeros after them.
  template <std::size_t kHalf>
  static Block LoadPair(const char* first, const char* second) {
#if defined(__SSE2__)
    // Built in registers: two stores and a wider load of them would stall.
    if constexpr (kHalf == 8) {
      return std::bit_cast<Block>(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second))));
    } else {
      std::int32_t low, high;
      std::memcpy(&low, first, 4);
      std::memcpy(&high, second, 4);
      return std::bit_cast<Block>(_mm_unpacklo_epi32(_mm_cvtsi32_si128(low), _mm_cvtsi32_si128(high)));
    }
#else
    Block block{};
    auto* bytes = reinterpret_cast<unsigned char*>(&block);
    std::memcpy(bytes, first, kHalf);
    std::memcpy(bytes + kHalf, second, kHalf);
    return block;
#endif
  }

  // All ones in each byte of block that may be a member: exactly the
  // members, unless the range of controls lets its non-members through too.
  static Hits Candidates(Block block) {
    if constexpr (kRangeOfControls) {
      constexpr unsigned char kWidth = kHighControl - kLowControl;
      return (Block(block - kLowControl) <= kWidth) | (Hits{} | ... | Above<kMembers>(block));
    } else {
      return ((block == kMembers) | ...);
    }
  }
  template <unsigned char kMember>
  static Hits Above(Block block) {
    if constexpr (kMember < kFirstControl) {
      return Hits{};
    } else {
      return block == kMember;
    }
  }

  // One bit for each byte of the block, the first byte's the lowest.
  static std::uint32_t MaskOf(Hits hits) {
#if defined(__SSE2__)
    return static_cast<std::uint32_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(hits)));
#else
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < kBlock; ++i) mask |= static_cast<std::uint32_t>(hits[i] != 0) << i;
    return mask;
#endif
  }

  // The place of the first member among the candidates' bits over bytes, or
  // -1 when none of them is one.
  static int FirstMember(const char* bytes, std::uint64_t candidates) {
    for (; candidates != 0; candidates &= candidates - 1) {
      const int at = std::countr_zero(candidates);
      if (!kRangeOfControls || contains(bytes[at])) return at;
    }
    return -1;
  }

  // Runs shorter than a block are common (the text between two escape
  // sequences): the first and the last eight bytes, or four, overlap to make
  // one block of the whole run, read without a byte outside it.
  static std::size_t FindInShort(const char* data, std::size_t size) {
    if (size >= 8) return FindInPair<8>(data, size);
    if (size >= 4) return FindInPair<4>(data, size);
    for (std::size_t at = 0; at < size; ++at)
      if (contains(data[at])) return at;
    return size;
  }
  template <std::size_t kHalf>
  static std::size_t FindInPair(const char* data, std::size_t size) {
    const Block block = LoadPair<kHalf>(data, data + size - kHalf);
    // Bit i of the first half is byte i, bit i of the second byte
    // size - kHalf + i; the zeros after a four-byte pair are no text.
    const std::uint32_t mask = MaskOf(Candidates(block));
    constexpr std::uint32_t kHalfMask = (1u << kHalf) - 1;
    const std::uint32_t candidates = (mask & kHalfMask) | ((mask >> kHalf) & kHalfMask) << (size - kHalf);
    const int found = FirstMember(data, candidates);
    return found >= 0 ? static_cast<std::size_t>(found) : size;
  }

  static constexpr std::array<bool, 256> kTable = [] {
    std::array<bool, 256> table{};
    ((table[kMembers] = true), ...);
    return table;
  }();
};
