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
#include <utility>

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
    // Short runs are common (the text between two escape sequences), and a
    // member is often near (the next escape sequence): runs shorter than a
    // block, and the first block of longer ones, are searched where the
    // caller stands; the first and the last half of a width hold the whole
    // of a short run, read without a byte outside it.
    if (size >= kBlock) {
      if (const std::size_t found = FirstMember(data, Window<kBlock>(data)); found != kNone) return found;
      return size > kBlock ? FindAfterTheFirstBlock(data, size) : size;
    }
    if (size >= 8) return FindInPair<8>(data, size);
    if (size >= 4) return FindInPair<4>(data, size);
    for (std::size_t at = 0; at < size; ++at)
      if (contains(data[at])) return at;
    return size;
  }

 private:
  static constexpr std::size_t kBlock = 16;
  static constexpr std::size_t kStep = 4 * kBlock;
  static_assert(kStep <= 64, "a step's candidates are bits of one 64-bit word");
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
      return InControlRange(block) | (Hits{} | ... | Above<kMembers>(block));
    } else {
      return ((block == kMembers) | ...);
    }
  }
  static Hits InControlRange(Block block) {
    constexpr unsigned char kWidth = kHighControl - kLowControl;
#if defined(__SSE2__)
    // Bytes below the range wrap round to the top; what is left after taking
    // the width off with saturation is zero just for the range, and the
    // compare with zero needs no second copy of the block.
    const __m128i fromLow = _mm_sub_epi8(std::bit_cast<__m128i>(block), _mm_set1_epi8(static_cast<char>(kLowControl)));
    const __m128i beyond = _mm_subs_epu8(fromLow, _mm_set1_epi8(static_cast<char>(kWidth)));
    return std::bit_cast<Hits>(_mm_cmpeq_epi8(beyond, _mm_setzero_si128()));
#else
    return Block(block - kLowControl) <= kWidth;
#endif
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

  // The candidates among the kWidth bytes from bytes on, one bit each, the
  // first byte's the lowest. Most long runs have none: a long step tests its
  // blocks' compares together before it takes them apart.
  template <std::size_t kWidth>
  static std::uint64_t Window(const char* bytes) {
    return WindowOfBlocks(bytes, std::make_index_sequence<kWidth / kBlock>());
  }
  template <std::size_t... kBlocks>
  static std::uint64_t WindowOfBlocks(const char* bytes, std::index_sequence<kBlocks...>) {
    const Hits hits[] = {Candidates(Load(bytes + kBlocks * kBlock))...};
    if constexpr (sizeof...(kBlocks) * kBlock == kStep) {
      Hits any{};
      ((any = Either(any, hits[kBlocks])), ...);
      if (MaskOf(any) == 0) return 0;
    }
    return ((std::uint64_t{MaskOf(hits[kBlocks])} << kBlocks * kBlock) | ...);
  }

  // a | b, written with SSE2 as the one instruction: GCC builds the or of
  // two vector-extension compares as an and-not and an or.
  static Hits Either(Hits a, Hits b) {
#if defined(__SSE2__)
    return std::bit_cast<Hits>(_mm_or_si128(std::bit_cast<__m128i>(a), std::bit_cast<__m128i>(b)));
#else
    return a | b;
#endif
  }

  // The place of the first member among the candidates' bits over bytes, or
  // kNone when none of them is one.
  static constexpr std::size_t kNone = ~std::size_t{0};
  static std::size_t FirstMember(const char* bytes, std::uint64_t candidates) {
    for (; candidates != 0; candidates &= candidates - 1) {
      const auto at = static_cast<unsigned>(std::countr_zero(candidates));
      if (!kRangeOfControls || contains(bytes[at])) return at;
    }
    return kNone;
  }

  // The rest of a run whose first block holds no member, out of line so
  // that the search above stays small enough to be inlined where it is
  // called.
  [[gnu::noinline]] static std::size_t FindAfterTheFirstBlock(const char* data, std::size_t size) {
    if (size < 2 * kBlock) return FindInTail<kBlock>(data, size, kBlock);
    return kBlock + FindInWindows(data + kBlock, size - kBlock);
  }

  // A run of a block or more: short ones as a pair of windows, long ones in
  // steps and the rest in the fewest blocks that hold it.
  static std::size_t FindInWindows(const char* data, std::size_t size) {
    if (size < 2 * kBlock) return FindInPair<kBlock>(data, size);
    if (size < kStep) return FindInPair<kStep / 2>(data, size);
    std::size_t at = 0;
    for (; at + kStep <= size; at += kStep)
      if (const std::size_t found = FirstMember(data + at, Window<kStep>(data + at)); found != kNone)
        return at + found;
    switch ((size - at + kBlock - 1) / kBlock) {
      case 0:
        return size;
      case 1:
        return FindInTail<kBlock>(data, size, at);
      case 2:
        return FindInTail<2 * kBlock>(data, size, at);
      case 3:
        return FindInTail<3 * kBlock>(data, size, at);
      default:
        return FindInTail<4 * kBlock>(data, size, at);
    }
  }

  // The bytes from `at` to the end, kWidth at most, as the end of a window
  // that ends with the text; the window's first bytes were searched already.
  template <std::size_t kWidth>
  static std::size_t FindInTail(const char* data, std::size_t size, std::size_t at) {
    const std::size_t last = size - kWidth;
    const std::size_t found = FirstMember(data + at, Window<kWidth>(data + last) >> (at - last));
    return found != kNone ? at + found : size;
  }

  // The first member of a run of kHalf to 2 * kHalf - 1 bytes, from the
  // candidates of its first kHalf bytes and of its last: bit i of the first
  // is byte i, bit i of the second byte size - kHalf + i.
  template <std::size_t kHalf>
  static std::size_t FindInPair(const char* data, std::size_t size) {
    std::uint64_t candidates;
    if constexpr (kHalf < kBlock) {
      // Both halves in one block; the zeros after a four-byte pair are no text.
      constexpr std::uint32_t kHalfMask = (1u << kHalf) - 1;
      const std::uint32_t mask = MaskOf(Candidates(LoadPair<kHalf>(data, data + size - kHalf)));
      candidates = (mask & kHalfMask) | ((mask >> kHalf) & kHalfMask) << (size - kHalf);
    } else {
      candidates = Window<kHalf>(data) | Window<kHalf>(data + size - kHalf) << (size - kHalf);
    }
    const std::size_t found = FirstMember(data, candidates);
    return found != kNone ? found : size;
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
