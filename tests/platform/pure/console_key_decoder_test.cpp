// Keys from a Linux terminal's byte sequences to PC key codes: the extended
// keys the door and its sysop keys use, control keys, and typed text in
// UTF-8 turned back into code page 437.
#include <gtest/gtest.h>

#include <string>

#include "platform/pure/tty_key_decoder.h"

namespace {

std::string Ext(int code) { return std::string{'\0', static_cast<char>(code)}; }

struct KeyCase {
  const char* name;
  std::string bytes;
  std::string codes;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class TtyKeyDecoderTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TtyKeyDecoderTest, SequenceGivesThePcCodes) {
  TtyKeyDecoder decoder("xterm");
  decoder.Feed(GetParam().bytes);
  std::string keys;
  decoder.TakeKeys(keys, false);
  EXPECT_EQ(keys, GetParam().codes);
  EXPECT_FALSE(decoder.HoldsPrefix());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TtyKeyDecoderTest,
    ::testing::Values(
        KeyCase{"F1_ss3", "\x1bOP", Ext(59)}, KeyCase{"F1_csi", "\x1b[11~", Ext(59)},
        KeyCase{"F5", "\x1b[15~", Ext(63)}, KeyCase{"F10", "\x1b[21~", Ext(68)},
        KeyCase{"AltF1", "\x1b[1;3P", Ext(104)}, KeyCase{"AltF10", "\x1b[21;3~", Ext(113)},
        KeyCase{"ShiftF1", "\x1b[1;2P", Ext(84)}, KeyCase{"CtrlF2", "\x1b[1;5Q", Ext(95)},
        KeyCase{"AltQ", "\x1bq", Ext(16)}, KeyCase{"AltW", "\x1bw", Ext(17)}, KeyCase{"AltP", "\x1bp", Ext(25)},
        KeyCase{"AltA", "\x1b" "a", Ext(30)}, KeyCase{"AltL", "\x1bl", Ext(38)}, KeyCase{"AltZ", "\x1bz", Ext(44)},
        KeyCase{"AltM", "\x1bm", Ext(50)}, KeyCase{"AltShiftJ", "\x1bJ", Ext(36)},
        KeyCase{"Up", "\x1b[A", Ext(72)}, KeyCase{"UpApplication", "\x1bOA", Ext(72)},
        KeyCase{"Down", "\x1b[B", Ext(80)}, KeyCase{"Right", "\x1b[C", Ext(77)}, KeyCase{"Left", "\x1b[D", Ext(75)},
        KeyCase{"Home", "\x1b[H", Ext(71)}, KeyCase{"HomeVt", "\x1b[1~", Ext(71)},
        KeyCase{"End", "\x1b[F", Ext(79)}, KeyCase{"EndVt", "\x1b[4~", Ext(79)},
        KeyCase{"PgUp", "\x1b[5~", Ext(73)}, KeyCase{"PgDn", "\x1b[6~", Ext(81)},
        KeyCase{"Ins", "\x1b[2~", Ext(82)}, KeyCase{"Del", "\x1b[3~", Ext(83)},
        KeyCase{"CtrlLeft", "\x1b[1;5D", Ext(115)}, KeyCase{"CtrlRight", "\x1b[1;5C", Ext(116)},
        KeyCase{"ShiftTab", "\x1b[Z", Ext(15)}, KeyCase{"Enter", "\r", "\r"},
        KeyCase{"BackspaceDel", "\x7f", "\b"}, KeyCase{"BackspaceCtrlH", "\b", "\b"}, KeyCase{"Tab", "\t", "\t"},
        KeyCase{"CtrlA", "\x01", "\x01"}, KeyCase{"CtrlC", "\x03", "\x03"}, KeyCase{"CtrlZ", "\x1a", "\x1a"},
        KeyCase{"Letter", "k", "k"}, KeyCase{"Space", " ", " "}, KeyCase{"Tilde", "~", "~"},
        KeyCase{"EAcute", "\xc3\xa9", "\x82"}, KeyCase{"Pound", "\xc2\xa3", "\x9c"},
        KeyCase{"BoxCorner", "\xe2\x95\x94", "\xc9"}, KeyCase{"EuroHasNoByte", "\xe2\x82\xac", ""},
        KeyCase{"SmileIsNotCtrlA", "\xe2\x98\xba", ""},
        KeyCase{"Typing", "ab\r\x1b[A", "ab\r" + Ext(72)}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(TtyKeyDecoderPrefixTest, LoneEscapeWaitsThenCountsAsEsc) {
  TtyKeyDecoder decoder("xterm");
  decoder.Feed("\x1b");
  std::string keys;
  decoder.TakeKeys(keys, false);
  EXPECT_EQ(keys, "");
  EXPECT_TRUE(decoder.HoldsPrefix());
  EXPECT_GT(decoder.PrefixWaitMilliseconds(), 0);
  decoder.TakeKeys(keys, true);
  EXPECT_EQ(keys, "\x1b");
  EXPECT_FALSE(decoder.HoldsPrefix());
}

TEST(TtyKeyDecoderPrefixTest, SequenceSplitAcrossReadsStillDecodes) {
  TtyKeyDecoder decoder("xterm");
  std::string keys;
  for (char byte : std::string("\x1b[1;5C")) {
    decoder.Feed(std::string_view(&byte, 1));
    decoder.TakeKeys(keys, false);
  }
  EXPECT_EQ(keys, Ext(116));
}

TEST(TtyKeyDecoderPrefixTest, ClearDropsAHeldPrefix) {
  TtyKeyDecoder decoder("xterm");
  decoder.Feed("\x1b[");
  std::string keys;
  decoder.TakeKeys(keys, false);
  decoder.Clear();
  decoder.Feed("x");
  decoder.TakeKeys(keys, false);
  EXPECT_EQ(keys, "x");
}

}  // namespace
