// Upper case in code page 437: UpCaseChar over every byte, and UpperText.
#include "util/cp437_case.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The accented letters of code page 437 that have a capital there, by
// their glyphs; everything not listed and not a to z must come back as it is.
const std::map<int, int> kAccentedCapitals = {
    {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F},
    {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
};

TEST(UpCaseCharTest, MapsEveryByteOfTheCodePage) {
  for (int ch = 0; ch < 256; ++ch) {
    int expected = ch;
    if (ch >= 'a' && ch <= 'z') expected = ch - 32;
    if (auto it = kAccentedCapitals.find(ch); it != kAccentedCapitals.end()) expected = it->second;
    EXPECT_EQ(static_cast<unsigned char>(UpCaseChar(static_cast<char>(ch))), expected) << "character " << ch;
  }
}

TEST(UpCaseCharTest, AccentedLettersWithoutACapitalStay) {
  // a with circumflex, a with grave, e with grave, i with diaeresis, y with diaeresis
  for (int ch : {0x83, 0x85, 0x8A, 0x8B, 0x98}) {
    EXPECT_EQ(static_cast<unsigned char>(UpCaseChar(static_cast<char>(ch))), ch) << "character " << ch;
  }
  EXPECT_EQ(UpCaseChar('\x84'), '\x8e');
  EXPECT_EQ(UpCaseChar('`'), '`');
  EXPECT_EQ(UpCaseChar('{'), '{');
  EXPECT_EQ(UpCaseChar('@'), '@');
}

TEST(UpperTextTest, UpCasesEveryCharacterAndKeepsTheLength) {
  EXPECT_EQ(UpperText(Text("")).str(), "");
  EXPECT_EQ(UpperText(Text("tv-vantor 2.0")).str(), "TV-VANTOR 2.0");
  EXPECT_EQ(UpperText(Text("\x87" "a\x94\x83")).str(), "\x80" "A\x99\x83");
  std::string nuls("a\0b", 3);
  EXPECT_EQ(UpperText(Text(nuls)).str(), std::string("A\0B", 3));
  EXPECT_EQ(UpperText(Text(std::string(255, 'q'))).str(), std::string(255, 'Q'));
}

}  // namespace
