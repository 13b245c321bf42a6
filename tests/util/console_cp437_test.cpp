// Code page 437: the glyphs that matter most (the control range, the line
// drawing, the accented letters) and the two directions agreeing.
#include <gtest/gtest.h>

#include <string>

#include "util/cp437.h"

namespace {

struct GlyphCase {
  std::uint8_t byte;
  char32_t codePoint;
  const char* utf8;
};
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << "byte " << int(c.byte); }

class Cp437GlyphTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Cp437GlyphTest, ByteShowsAsItsGlyph) {
  const GlyphCase& glyph = GetParam();
  EXPECT_EQ(Cp437ToUnicode(glyph.byte), glyph.codePoint);
  EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(glyph.byte))), glyph.utf8);
}

INSTANTIATE_TEST_SUITE_P(KeyEntries, Cp437GlyphTest,
                         ::testing::Values(GlyphCase{0x00, U' ', " "}, GlyphCase{0x01, U'\u263A', "\u263A"},
                                           GlyphCase{0x07, U'\u2022', "\u2022"}, GlyphCase{0x0A, U'\u25D9', "\u25D9"},
                                           GlyphCase{0x0D, U'\u266A', "\u266A"}, GlyphCase{0x1A, U'\u2192', "\u2192"},
                                           GlyphCase{0x1B, U'\u2190', "\u2190"}, GlyphCase{0x1F, U'\u25BC', "\u25BC"},
                                           GlyphCase{0x41, U'A', "A"}, GlyphCase{0x7E, U'~', "~"},
                                           GlyphCase{0x7F, U'\u2302', "\u2302"}, GlyphCase{0x80, U'\u00C7', "\u00C7"},
                                           GlyphCase{0x82, U'\u00E9', "\u00E9"}, GlyphCase{0x9C, U'\u00A3', "\u00A3"},
                                           GlyphCase{0xB0, U'\u2591', "\u2591"}, GlyphCase{0xB3, U'\u2502', "\u2502"},
                                           GlyphCase{0xC4, U'\u2500', "\u2500"}, GlyphCase{0xC9, U'\u2554', "\u2554"},
                                           GlyphCase{0xDB, U'\u2588', "\u2588"}, GlyphCase{0xE1, U'\u00DF', "\u00DF"},
                                           GlyphCase{0xE3, U'\u03C0', "\u03C0"}, GlyphCase{0xFA, U'\u00B7', "\u00B7"},
                                           GlyphCase{0xFE, U'\u25A0', "\u25A0"}, GlyphCase{0xFF, U'\u00A0', "\u00A0"}));

TEST(Cp437Test, EveryByteButNulHasAGlyphOfItsOwn) {
  for (int byte = 1; byte < 256; ++byte) {
    const auto back = UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(byte)));
    ASSERT_TRUE(back.has_value()) << byte;
    EXPECT_EQ(*back, byte);
  }
}

TEST(Cp437Test, CodePointsWithoutAGlyphHaveNoByte) {
  for (char32_t codePoint : {U'\u20AC', U'\u00E3', U'\u4E2D', U'\U0001F600', char32_t{0x0A}, char32_t{0x1B}})
    EXPECT_FALSE(UnicodeToCp437(codePoint).has_value()) << static_cast<unsigned>(codePoint);
}

TEST(Cp437Test, Utf8CoversEveryLength) {
  std::string out;
  for (char32_t codePoint : {U'A', U'\u00E9', U'\u2554', U'\U0001F600'}) AppendUtf8(out, codePoint);
  EXPECT_EQ(out, "A\u00E9\u2554\U0001F600");
}

TEST(Cp437Test, TextKeepsControlsAndConvertsTheUpperHalf) {
  EXPECT_EQ(Cp437TextToUtf8(std::string("\x01\tCaf\x82\r\n\x7f\xfe", 10)), "\x01\tCaf\u00E9\r\n\x7f\u25A0");
  EXPECT_EQ(Cp437ToUtf8(std::string("\x01\n\x7f", 3)), "\u263A\u25D9\u2302");
}

}  // namespace
