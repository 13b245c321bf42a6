// The UTF-8 translation of the caller's line, byte by byte: what the door's
// code page 437 output becomes on the wire (glyphs as characters, controls
// and AVATAR parameters as bytes), and what the caller's UTF-8 becomes for
// the kit (upper-half characters as their bytes, the rest dropped).
#include <gtest/gtest.h>

#include <string>

#include "util/utf8_input.h"
#include "util/utf8_output.h"

namespace {

std::string Encode(const std::string& bytes) {
  Utf8Output output;
  std::string out;
  output.Feed({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, out);
  return out;
}

std::string EncodeByteAtATime(const std::string& bytes) {
  Utf8Output output;
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    output.Feed({&byte, 1}, out);
  }
  return out;
}

std::string Decode(const std::string& bytes) {
  Utf8Input input;
  std::string out;
  for (char c : bytes)
    if (auto byte = input.Feed(static_cast<std::uint8_t>(c))) out += static_cast<char>(*byte);
  return out;
}

struct Row {
  const char* name;
  std::string in;
  std::string out;
};
void PrintTo(const Row& c, std::ostream* os) { *os << c.name; }

std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

class OutputTable : public ::testing::TestWithParam<Row> {};

TEST_P(OutputTable, WholeAndAByteAtATime) {
  EXPECT_EQ(Encode(GetParam().in), GetParam().out);
  EXPECT_EQ(EncodeByteAtATime(GetParam().in), GetParam().out);
}

// AVATAR positions count from 1 (row, then column).
INSTANTIATE_TEST_SUITE_P(
    Utf8Output, OutputTable,
    ::testing::Values(
        Row{"AsciiUnchanged", "Tv-Vantor 1997\r\n", "Tv-Vantor 1997\r\n"},
        Row{"SharpSAndBlocks", "\xe1\xdb\xb0\xdf", "\xc3\x9f\xe2\x96\x88\xe2\x96\x91\xe2\x96\x80"},
        Row{"LastByteIsNoBreakSpace", "\xff", "\xc2\xa0"},
        Row{"HouseIsAGlyph", "\x7f", "\xe2\x8c\x82"},
        Row{"ControlsStayBytes", std::string("\x07\x08\x09\x0a\x0c\x0d\x00", 7), std::string("\x07\x08\x09\x0a\x0c\x0d\x00", 7)},
        Row{"AnsiSequenceUnchanged", "\x1b[1;33m\x1b[5;10H\xdb", "\x1b[1;33m\x1b[5;10H\xe2\x96\x88"},
        Row{"AvatarAttributeKeptEvenAbove7F", "\x16\x01\x9f" "a", "\x16\x01\x9f" "a"},
        Row{"AvatarGotoWithHighParameters", "\x16\x08\x85\x90\xdb", "\x16\x08\x85\x90\xe2\x96\x88"},
        Row{"AvatarFillAreaParametersKept", "\x16\x0d\x1e\xb0\x02\x03", "\x16\x0d\x1e\xb0\x02\x03"},
        Row{"AvatarNoParameterCommands", "\x16\x07\x16\x03", "\x16\x07\x16\x03"},
        Row{"RepeatOfAsciiKept", "\x19-\x05", "\x19-\x05"},
        Row{"RepeatOfAControlGlyphKept", "\x19\x10\x02", "\x19\x10\x02"},
        Row{"RepeatOfAGlyphWrittenOut", "\x19\xdb\x03" "x", "\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88x"},
        Row{"RepeatOfAGlyphNoTimes", std::string("\x19\xc4\x00x", 4), "x"},
        Row{"RepeatCountAbove7FIsACount", "\x19-\x81", "\x19-\x81"},
        Row{"UnknownCommandIsTextAfterTheIntroducer", "\x16zq", "\x16zq"},
        Row{"UnknownCommandGlyphIsEncoded", "\x16\xdb", "\x16\xe2\x96\x88"},
        Row{"IntroducerTwiceStartsAgain", "\x16\x16\x01\x8e", "\x16\x16\x01\x8e"},
        Row{"PatternRepeatOfAsciiKept", "\x16\x19\x02" "ab\x03", "\x16\x19\x02" "ab\x03"},
        Row{"PatternRepeatWithGlyphWrittenOut", "\x16\x19\x02" "a\xdb\x02", "a\xe2\x96\x88" "a\xe2\x96\x88"},
        Row{"SequenceCutAtTheEndIsHeld", "ok\x19\xdb", "ok"}),
    RowName);

// Every glyph of the upper half comes back as its byte: nothing the door
// shows is lost or turned into another character on its way round.
TEST(Utf8RoundTrip, EveryUpperHalfByteComesBack) {
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    const std::string wire = Encode(one);
    EXPECT_GE(wire.size(), 2u) << byte;
    EXPECT_EQ(Decode(wire), one) << "byte " << byte;
  }
}

TEST(Utf8Output, HoldsASplitRepeatAndResetForgetsIt) {
  Utf8Output output;
  std::string out;
  const std::uint8_t first[] = {0x19, 0xB1};
  output.Feed(first, out);
  EXPECT_TRUE(output.Holding());
  EXPECT_EQ(out, "");
  output.Reset();
  EXPECT_FALSE(output.Holding());
  const std::uint8_t next[] = {'A'};
  output.Feed(next, out);
  EXPECT_EQ(out, "A");
}

class InputTable : public ::testing::TestWithParam<Row> {};

TEST_P(InputTable, DecodesOrDrops) { EXPECT_EQ(Decode(GetParam().in), GetParam().out); }

INSTANTIATE_TEST_SUITE_P(
    Utf8Input, InputTable,
    ::testing::Values(
        Row{"AsciiAndControlsAndCursorKeys", "ab\r\x08\x1b[A\x7f", "ab\r\x08\x1b[A\x7f"},
        Row{"EAcute", "caf\xc3\xa9!", "caf\x82!"},
        Row{"SharpSBlockAndNoBreakSpace", "\xc3\x9f\xe2\x96\x88\xc2\xa0", "\xe1\xdb\xff"},
        Row{"StrayContinuation", "\x80\xbf" "a", "a"},
        Row{"CutShortByAscii", "\xc3" "a", "a"},
        Row{"CutShortByANewCharacter", "\xe2\x96\xc3\xa9", "\x82"},
        Row{"CutShortAtTheEnd", "a\xe2\x96", "a"},
        Row{"OverlongForms", "\xc0\xa9\xc1\xbf\xe0\x80\xa9\xf0\x80\x80\xa9" "b", "b"},
        Row{"Surrogate", "\xed\xa0\x80" "c", "c"},
        Row{"BeyondTheLastCodePoint", "\xf4\x90\x80\x80\xf5\x80\x80\x80\xff" "d", "d"},
        Row{"ControlRangeGlyphsNeverBecomeControls", "\xe2\x98\xba\xe2\x86\x91\xe2\x8c\x82" "e", "e"},
        Row{"C1ControlsDropped", "\xc2\x85\xc2\x9b" "f", "f"},
        Row{"CharactersCodePage437Lacks", "\xe2\x82\xac\xf0\x9f\x98\x80" "g", "g"}),
    RowName);

TEST(Utf8Input, CollectsAcrossFeedsAndResetDropsThePart) {
  Utf8Input input;
  EXPECT_FALSE(input.Feed(0xE2));
  EXPECT_TRUE(input.Collecting());
  EXPECT_FALSE(input.Feed(0x96));
  EXPECT_EQ(input.Feed(0x88), std::optional<std::uint8_t>(0xDB));
  EXPECT_FALSE(input.Collecting());

  EXPECT_FALSE(input.Feed(0xE2));
  input.Reset();
  // What was left of the character is now a stray continuation.
  EXPECT_FALSE(input.Feed(0x96));
  EXPECT_FALSE(input.Feed(0x88));
  EXPECT_EQ(input.Feed('z'), std::optional<std::uint8_t>('z'));
}

}  // namespace
