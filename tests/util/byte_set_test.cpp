// The search for the first member of a byte set: found wherever it stands in
// the blocks read sixteen at a time, bytes close to the members not taken for
// them, and a run with none of them read to its end.
#include "util/byte_set.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// Sets of every shape the search treats apart: control members taken by one
// range (with and without members above it, NUL and 1Fh at its ends), two
// controls compared one by one, and members that are no controls at all.
using InlineCodes = ByteSet<'`', 0x01, 0x06, 0x07, 0x0b, 0x0c, 0x17, 0x18, 0x1a>;
using TwoControls = ByteSet<0x16, 0x19>;
using NoControls = ByteSet<'`', 0x80, 0xff>;
using EndsOfTheControls = ByteSet<0x00, 0x10, 0x1f, 0x20>;
// What the output road searches plain text for: either stage's bytes.
using BothStages = ByteSetUnion<TwoControls, InlineCodes>::Set;

TEST(ByteSetUnionTest, HoldsTheMembersOfEitherAndNoOthers) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<unsigned char>(byte);
    EXPECT_EQ(BothStages::contains(b), TwoControls::contains(b) || InlineCodes::contains(b)) << byte;
  }
}

// The text in a buffer of exactly its size, so the sanitizer build catches a
// read of any byte before or after it.
class ExactBuffer {
 public:
  explicit ExactBuffer(const std::string& text) : bytes_(new char[text.size()]), size_(text.size()) {
    text.copy(bytes_.get(), size_);
  }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

template <typename Set>
std::vector<char> NonMembers() {
  std::vector<char> bytes;
  for (int byte = 0; byte < 256; ++byte)
    if (!Set::contains(static_cast<unsigned char>(byte))) bytes.push_back(static_cast<char>(byte));
  return bytes;
}
template <typename Set>
std::vector<char> Members() {
  std::vector<char> bytes;
  for (int byte = 0; byte < 256; ++byte)
    if (Set::contains(static_cast<unsigned char>(byte))) bytes.push_back(static_cast<char>(byte));
  return bytes;
}

template <typename Set>
class ByteSetShapesTest : public ::testing::Test {};
using Shapes = ::testing::Types<Controls, Codes, InlineCodes, TwoControls, NoControls, EndsOfTheControls, BothStages>;
TYPED_TEST_SUITE(ByteSetShapesTest, Shapes);

// Every length up to past two long steps after the first block, each filled with every byte that is
// no member in turn (the non-members a range lets through among them, and
// bytes of 80h and above); the first member is found wherever it stands,
// whatever member follows it.
TYPED_TEST(ByteSetShapesTest, FindsTheFirstMemberAmongEveryOtherByte) {
  using Set = TypeParam;
  const std::vector<char> others = NonMembers<Set>();
  const std::vector<char> members = Members<Set>();
  for (std::size_t length = 0; length <= 160; ++length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += others[(i * 7 + length) % others.size()];
    ASSERT_EQ(Set::FindIn(ExactBuffer(text).view()), length) << "no member in " << length;
    for (std::size_t at = 0; at < length; ++at) {
      for (std::size_t m = 0; m < members.size(); ++m) {
        std::string with = text;
        with[at] = members[m];
        if (at + 1 < length) with[at + 1 + (at + m) % (length - at - 1)] = members[(m + 1) % members.size()];
        ASSERT_EQ(Set::FindIn(ExactBuffer(with).view()), at)
            << "member " << int(static_cast<unsigned char>(members[m])) << " at " << at << " of " << length;
      }
    }
  }
}

// Runs made only of bytes a range of controls lets through without being
// members, so every byte of every block is a candidate to be taken off.
TEST(ByteSetCandidatesTest, AMemberAfterARunOfNonMembersInTheRange) {
  std::string decoys;
  for (unsigned char byte = 0x01; byte <= 0x1a; ++byte)
    if (!InlineCodes::contains(byte)) decoys += static_cast<char>(byte);
  for (std::size_t length : {5u, 12u, 16u, 40u, 64u, 100u, 130u}) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += decoys[i % decoys.size()];
    EXPECT_EQ(InlineCodes::FindIn(ExactBuffer(text).view()), length) << length;
    text[length - 1] = '\x18';
    EXPECT_EQ(InlineCodes::FindIn(ExactBuffer(text).view()), length - 1) << length;
  }
}

}  // namespace
