// Keys in either encoding: a valid UTF-8 sequence is its character, every
// other byte of the upper half is the code page 437 character it is.
#include <gtest/gtest.h>

#include <string>

#include "util/utf8_or_cp437_input.h"

namespace {

std::string Decode(Utf8OrCp437Input& input, const std::string& bytes) {
  std::string out;
  for (char c : bytes) input.Feed(static_cast<std::uint8_t>(c), out);
  return out;
}

struct Row {
  const char* name;
  std::string in;
  std::string out;
};
void PrintTo(const Row& c, std::ostream* os) { *os << c.name; }
std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

class EitherInputTable : public ::testing::TestWithParam<Row> {};

TEST_P(EitherInputTable, Decodes) {
  Utf8OrCp437Input input;
  EXPECT_EQ(Decode(input, GetParam().in), GetParam().out);
  EXPECT_FALSE(input.Collecting());
}

INSTANTIATE_TEST_SUITE_P(
    Utf8OrCp437Input, EitherInputTable,
    ::testing::Values(
        Row{"AsciiAndControlsPass", "Tv\r\x1b[A\x01\x7f", "Tv\r\x1b[A\x01\x7f"},
        Row{"AccentInUtf8", "Caf\xc3\xa9!", "Caf\x82!"},
        Row{"AccentInCodePage437", "Caf\x82!", "Caf\x82!"},
        // Both kinds of caller on one line: é, block and sharp s each way.
        Row{"BothEncodingsOnOneLine", "\xc3\xa9 \x82 \xe2\x96\x88 \xdb \xc3\x9f \xe1.",
            "\x82 \x82 \xdb \xdb \xe1 \xe1."},
        // C3h is ├ in code page 437: a letter after it is no continuation.
        Row{"LeadByteThenLetter", "\xc3x", "\xc3x"},
        Row{"SharpSThenLetter", "\xe1" "e", "\xe1" "e"},
        Row{"LeadByteThenEscape", "\xc3\x1b[A", "\xc3\x1b[A"},
        Row{"LeadByteBrokenByAnotherLead", "\xc3\xc3\xa9", "\xc3\x82"},
        // Γû and a letter: a three-byte sequence broken off after two.
        Row{"ThreeByteLeadCutShort", "\xe2\x96x", "\xe2\x96x"},
        // Forms UTF-8 forbids are given up at their second byte.
        Row{"OverlongThreeByteForm", "\xe0\x80\x80", "\xe0\x80\x80"},
        Row{"SurrogateForm", "\xed\xa0\x80", "\xed\xa0\x80"},
        Row{"BeyondTheLastCodePoint", "\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},
        Row{"BytesThatLeadNothing", "\xc0\xc1\xf5\xff\x80\xbf", "\xc0\xc1\xf5\xff\x80\xbf"},
        // Valid UTF-8 with no glyph in the upper half is dropped whole.
        Row{"EuroSignDropped", "a\xe2\x82\xac" "b", "ab"},
        Row{"SmileyIsNotCtrlA", "a\xe2\x98\xba" "b", "ab"},
        Row{"FourByteEmojiDropped", "a\xf0\x9f\x98\x80" "b", "ab"}),
    RowName);

// A character split between two reads is put together: nothing comes out
// for its first part.
TEST(Utf8OrCp437Input, HoldsALeadUntilTheNextByteDecides) {
  Utf8OrCp437Input input;
  EXPECT_EQ(Decode(input, "\xe2\x96"), "");
  EXPECT_TRUE(input.Collecting());
  EXPECT_EQ(Decode(input, "\x88"), "\xdb");

  EXPECT_EQ(Decode(input, "\xe1"), "");
  input.Reset();
  EXPECT_FALSE(input.Collecting());
  EXPECT_EQ(Decode(input, "\xa9"), "\xa9");  // after a reset, a lone ⌐
}

}  // namespace
