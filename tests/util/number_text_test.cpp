// Numbers as text and back: NumberText, TextToNumber, HexByte, HexToByte.
#include "util/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct NumberTextCase {
  std::int32_t value;
  const char* expected;
};
void PrintTo(const NumberTextCase& c, std::ostream* os) { *os << c.value; }

class NumberTextTest : public testing::TestWithParam<NumberTextCase> {};

TEST_P(NumberTextTest, GivesDigitsWithoutSignOrFill) {
  EXPECT_EQ(NumberText(GetParam().value).str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberTextTest,
                         testing::Values(NumberTextCase{0, "0"}, NumberTextCase{7, "7"},
                                         NumberTextCase{10, "10"}, NumberTextCase{1092, "1092"},
                                         NumberTextCase{-5, "0"}, NumberTextCase{INT32_MIN, "0"},
                                         NumberTextCase{INT32_MAX, "2147483647"}));

struct TextToNumberCase {
  std::string input;
  std::int32_t expected;
};

void PrintTo(const TextToNumberCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class TextToNumberTest : public testing::TestWithParam<TextToNumberCase> {};

TEST_P(TextToNumberTest, ReadsWholeNumbersAndGivesZeroOnAnyError) {
  EXPECT_EQ(TextToNumber(Text(GetParam().input)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Decimal, TextToNumberTest,
    testing::Values(TextToNumberCase{"42", 42}, TextToNumberCase{"  42\t", 42},
                    TextToNumberCase{std::string("\0" "42\xff", 4), 42},
                    TextToNumberCase{"-17", -17}, TextToNumberCase{"+17", 17},
                    TextToNumberCase{"007", 7}, TextToNumberCase{"0", 0},
                    TextToNumberCase{"2147483647", INT32_MAX},
                    TextToNumberCase{"-2147483648", INT32_MIN},
                    TextToNumberCase{"000000000000002147483647", INT32_MAX}));

INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, TextToNumberTest,
    testing::Values(TextToNumberCase{"$1F", 31}, TextToNumberCase{"$1f", 31},
                    TextToNumberCase{"-$10", -16}, TextToNumberCase{"+$A", 10},
                    TextToNumberCase{"$FFFFFFFF", -1}, TextToNumberCase{"$7FFFFFFF", INT32_MAX},
                    TextToNumberCase{"$80000000", INT32_MIN},
                    TextToNumberCase{"-$80000000", INT32_MIN},
                    TextToNumberCase{"$000000001", 1}));

INSTANTIATE_TEST_SUITE_P(
    Errors, TextToNumberTest,
    testing::Values(TextToNumberCase{"", 0}, TextToNumberCase{"   ", 0},
                    TextToNumberCase{"+", 0}, TextToNumberCase{"-", 0},
                    TextToNumberCase{"- 5", 0}, TextToNumberCase{"12a", 0},
                    TextToNumberCase{"1 2", 0}, TextToNumberCase{"--5", 0},
                    TextToNumberCase{"5-", 0}, TextToNumberCase{"2147483648", 0},
                    TextToNumberCase{"-2147483649", 0},
                    TextToNumberCase{"99999999999999999999", 0}, TextToNumberCase{"$", 0},
                    TextToNumberCase{"-$", 0}, TextToNumberCase{"$1G", 0},
                    TextToNumberCase{"$100000000", 0},
                    TextToNumberCase{"$123456789", 0}, TextToNumberCase{"-$FFFFFFFF0", 0}, TextToNumberCase{"$-1", 0},
                    TextToNumberCase{"1.5", 0}, TextToNumberCase{"0x1F", 0}));

TEST(HexByteTest, GivesTwoUpperCaseDigitsHighHalfFirst) {
  EXPECT_EQ(HexByte(0).str(), "00");
  EXPECT_EQ(HexByte(10).str(), "0A");
  EXPECT_EQ(HexByte(0x3C).str(), "3C");
  EXPECT_EQ(HexByte(255).str(), "FF");
}

TEST(HexByteTest, EveryByteReadsBackThroughHexToByte) {
  for (int value = 0; value < 256; ++value) {
    Text hex = HexByte(static_cast<std::uint8_t>(value));
    ASSERT_EQ(hex.length(), 2u) << value;
    EXPECT_EQ(HexToByte(hex), value) << hex.str();
  }
}

struct HexToByteCase {
  const char* input;
  int expected;
};
void PrintTo(const HexToByteCase& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

class HexToByteTest : public testing::TestWithParam<HexToByteCase> {};

TEST_P(HexToByteTest, KeepsTheLastTwoDigitsAndSkipsOtherCharacters) {
  EXPECT_EQ(HexToByte(Text(GetParam().input)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, HexToByteTest,
                         testing::Values(HexToByteCase{"ff", 255}, HexToByteCase{"FF", 255},
                                         HexToByteCase{"x7", 7}, HexToByteCase{"1FF", 255},
                                         HexToByteCase{"1G2", 18}, HexToByteCase{"", 0},
                                         HexToByteCase{"zz", 0}, HexToByteCase{"$0a", 10},
                                         HexToByteCase{"1 2", 0x12}, HexToByteCase{"123456", 0x56}));

}  // namespace
