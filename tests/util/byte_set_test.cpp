// The search for the first member of a byte set: found wherever it stands in
// the blocks read sixteen at a time, bytes close to the members not taken for
// them, and a run with none of them read to its end.
#include "util/byte_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Controls = ByteSet<0x07, 0x08, 0x0a, 0x0d>;
using Codes = ByteSet<0x01, 0x06, 0x0b, 0x1a, '`', 0xff>;

template <typename Set>
class ByteSetTest : public ::testing::Test {};
using Sets = ::testing::Types<Controls, Codes>;
TYPED_TEST_SUITE(ByteSetTest, Sets);

TYPED_TEST(ByteSetTest, FindsTheFirstMemberAtEveryPlaceOfARun) {
  using Set = TypeParam;
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 50u}) {
    // Neighbours of the members, and bytes at the borrow's edges: none is one.
    const std::string filler = "\x09\x0b\x0c\x0e\x1f\x20\x21\x5f\x61\x7f\x80\x81\xfe";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += filler[i % filler.size()];
    for (std::size_t i = 0; i < length; ++i)
      if (Set::contains(text[i])) text[i] = 'x';
    EXPECT_EQ(Set::FindIn(text), length) << "no member in " << length;
    for (std::size_t at = 0; at < length; ++at) {
      for (int member = 0; member < 256; ++member) {
        if (!Set::contains(static_cast<unsigned char>(member))) continue;
        std::string with = text;
        with[at] = static_cast<char>(member);
        if (at + 1 < length) with[length - 1] = static_cast<char>(member);  // a later one changes nothing
        ASSERT_EQ(Set::FindIn(with), at) << "member " << member << " at " << at << " of " << length;
      }
    }
  }
}

TEST(ByteSetMembersTest, HoldsExactlyItsMembers) {
  int held = 0;
  for (int byte = 0; byte < 256; ++byte) held += Codes::contains(static_cast<unsigned char>(byte));
  EXPECT_EQ(held, 6);
  EXPECT_TRUE(Codes::contains('`'));
  EXPECT_TRUE(Codes::contains('\xff'));
  EXPECT_FALSE(Codes::contains('\x1b'));
  EXPECT_FALSE(Controls::contains('\x09'));
}

}  // namespace
