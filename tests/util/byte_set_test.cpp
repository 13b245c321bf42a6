// The search for the first member of a byte set: found wherever it stands in
// the words read eight at a time, bytes close to the members not taken for
// them, and a run with none of them read to its end.
#include "util/byte_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr ByteSet kControls{'\x07', '\x08', '\x0a', '\x0d'};
constexpr ByteSet kCodes{0x01, 0x06, 0x0b, 0x1a, '`', 0xff};

TEST(ByteSetTest, FindsTheFirstMemberAtEveryPlaceOfARun) {
  for (const ByteSet* set : {&kControls, &kCodes}) {
    for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 16u, 17u, 40u}) {
      // Neighbours of the members, and bytes at the borrow's edges: none is one.
      const std::string filler = "\x09\x0b\x0c\x0e\x1f\x20\x21\x5f\x61\x7f\x80\x81\xfe";
      std::string text;
      for (std::size_t i = 0; i < length; ++i) text += filler[i % filler.size()];
      for (std::size_t i = 0; i < length; ++i)
        if (set->contains(text[i])) text[i] = 'x';
      EXPECT_EQ(set->FindIn(text), length) << "no member in " << length;
      for (std::size_t at = 0; at < length; ++at) {
        for (int member = 0; member < 256; ++member) {
          if (!set->contains(static_cast<unsigned char>(member))) continue;
          std::string with = text;
          with[at] = static_cast<char>(member);
          if (at + 1 < length) with[length - 1] = static_cast<char>(member);  // a later one changes nothing
          ASSERT_EQ(set->FindIn(with), at) << "member " << member << " at " << at << " of " << length;
        }
      }
    }
  }
}

TEST(ByteSetTest, HoldsExactlyItsMembers) {
  int held = 0;
  for (int byte = 0; byte < 256; ++byte) held += kCodes.contains(static_cast<unsigned char>(byte));
  EXPECT_EQ(held, 6);
  EXPECT_TRUE(kCodes.contains('`'));
  EXPECT_TRUE(kCodes.contains('\xff'));
  EXPECT_FALSE(kCodes.contains('\x1b'));
  EXPECT_FALSE(kControls.contains('\x09'));
}

}  // namespace
