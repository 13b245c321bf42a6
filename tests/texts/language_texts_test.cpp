// GetText on real .RAL files: the index arithmetic, where the colour code
// goes, what is stripped, the built-in fallback, and damaged files.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "lifecycle/door.h"
#include "language_test_files.h"
#include "texts/builtin_texts.h"
#include "texts/language_colour.h"

namespace language_test {
namespace {

using namespace std::string_literals;

std::string Got(Door& door, int number) { return GetText(door, number).str(); }

// A stored text as text 1 (built-in "Y Yes") of a file whose text 2 follows
// it, so its end comes from the index, not from the end of the file.
struct StoredCase {
  const char* name;
  std::uint8_t colour;
  std::string stored;
  std::string expected;
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredTextTest : public LanguageFixture, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredTextTest, ComesBackAsExpected) {
  UseTexts({{GetParam().colour, GetParam().stored}, {7, "next"}});
  EXPECT_EQ(Got(door, 1), GetParam().expected);
  EXPECT_EQ(Got(door, 2), "`A7:next") << "the text after it moved";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoredTextTest,
    ::testing::Values(
        StoredCase{"PlainColouredGetsCodeInFront", 14, "Hello there", "`A14:Hello there"},
        StoredCase{"KeyedGetsCodeAfterFirstSpace", 14, "Y Yes\xFF"s, "Y `A14:Yes"},
        StoredCase{"AnswerKeysWithoutMarkerAreNotKeyed", 14, "Y Yes", "`A14:Y Yes"},
        StoredCase{"KeyedWithoutSpaceGetsCodeInFront", 14, "YN\xFF"s, "`A14:YN"},
        StoredCase{"MarkerInsideTheTextMakesItKeyed", 3, "A\xFF" "B C D"s, "A\xFF" "B `A3:C D"s},
        StoredCase{"NoColourLeavesTheTextAsStored", 0, "Y Yes\xFF"s, "Y Yes"},
        StoredCase{"TrailingNulAndFFAreRemoved", 0, "Hi\0\xFF\0\xFF"s, "Hi"},
        StoredCase{"TrailingSpaceIsKept", 0, "ON ", "ON "},
        StoredCase{"InnerNulAndFFAreKept", 0, "A\0B\xFF" "C"s, "A\0B\xFF" "C"s},
        StoredCase{"ColourAboveNineHasAllItsDigits", 255, "x", "`A255:x"},
        StoredCase{"EmptyWithColourIsTheCodeAlone", 14, "", "`A14:"},
        StoredCase{"EmptyWithoutColourIsTheBuiltInText", 0, "", "Y Yes"},
        StoredCase{"OnlyFillWithoutColourIsTheBuiltInText", 0, "\0\xFF"s, "Y Yes"},
        StoredCase{"OnlyFillWithColourIsTheCodeAlone", 9, "\xFF\xFF"s, "`A9:"},
        StoredCase{"ColouredFullTextIsCutAt255", 14, std::string(255, 'x'), "`A14:" + std::string(250, 'x')}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(LanguageFixture, LastTextIsReadToTheEndOfTheFile) {
  // The word after the index is the first entry's colour and character; a
  // reader that took it as the last text's end would cut the text short.
  UseTexts({{1, "A"}, {0, "the last text, up to the final byte"}});
  EXPECT_EQ(Got(door, 2), "the last text, up to the final byte");
}

TEST_F(LanguageFixture, LastTextKeepsOnlyWhatTheFileHolds) {
  std::string ral = RalBytes({{0, "first"}, {0, "last"}});
  ral += "\0\0\xFF"s;  // padding at the end of the file belongs to the last text
  UseRal(ral);
  EXPECT_EQ(Got(door, 2), "last");
}

TEST_F(LanguageFixture, IndexWordsPastEachBlockOf255AreFolded) {
  // Entries of 200 bytes put texts at positions across 255, 510, 765 ...
  std::vector<RalEntry> entries;
  for (int n = 1; n <= 12; ++n) entries.push_back({0, std::string(199, static_cast<char>('a' + n))});
  UseTexts(entries);
  for (int n = 1; n <= 12; ++n) {
    EXPECT_EQ(Got(door, n), std::string(199, static_cast<char>('a' + n))) << "text " << n;
  }
}

TEST_F(LanguageFixture, IndexWordIsTurnedIntoAPositionByTakingOffItsHighByte) {
  // Hand-made: text 1 has index word 301 (012Dh), so it starts at 300; text 2
  // has 510 (01FEh), so it starts at 509 (w div 255 would say 508). The
  // bytes in between are NULs, which end text 1.
  std::string ral(509, '\0');
  ral.replace(0, 6, "\x02\x00\x2D\x01\xFE\x01"s);
  ral.replace(300, 4, "\x00" "one"s);
  ral += "\x00" "two"s;
  UseRal(ral);
  EXPECT_EQ(Got(door, 1), "one");
  EXPECT_EQ(Got(door, 2), "two");
}

TEST_F(LanguageFixture, ColoursCanBeLeftOut) {
  door.language.useTextColours = false;
  UseTexts({{14, "Y Yes\xFF"s}, {14, ""}});
  EXPECT_EQ(Got(door, 1), "Y Yes");
  EXPECT_EQ(Got(door, 2), "N No") << "an empty text without its code is the built-in one";
}

TEST_F(LanguageFixture, NumbersBeyondTheFileUseTheBuiltInTexts) {
  UseTexts({{14, "Ja"}, {14, "Nein"}});
  EXPECT_EQ(Got(door, 0), "");
  EXPECT_EQ(Got(door, 37), "Sorry, but your access to this system has been suspended by the sysop.");
  EXPECT_EQ(Got(door, 70), "");
  EXPECT_EQ(Got(door, 65536 + 1), "`A14:Ja") << "text numbers are 16-bit";
}

// Damaged files: each gives the empty text for the texts it cannot give,
// never a built-in text in their place and never an end of the door.
struct DamageCase {
  const char* name;
  std::string ral;
  int number;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFileTest : public LanguageFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, GivesTheEmptyText) {
  UseRal(GetParam().ral);
  EXPECT_EQ(Got(door, GetParam().number), "");
}

std::string WithWord(std::string ral, std::size_t at, std::uint16_t word) {
  PutWord(ral, at, word);
  return ral;
}

const std::string kTwoTexts = RalBytes({{0, "first"}, {0, "second"}});

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        DamageCase{"IndexPastTheEnd", WithWord(kTwoTexts, 2, 5000), 1},
        DamageCase{"EntryWhollyPastTheEnd", WithWord(WithWord(kTwoTexts, 2, 5000), 4, 6000), 1},
        DamageCase{"NextIndexPastTheEnd", WithWord(kTwoTexts, 4, 5000), 1},
        DamageCase{"LastIndexPastTheEnd", WithWord(kTwoTexts, 4, 5000), 2},
        DamageCase{"EntryEndsBeforeItStarts", WithWord(kTwoTexts, 4, 3), 1},
        DamageCase{"EntryWithoutItsColourByte",
                   WithWord(RalBytes({{0, "first"}, {0, std::string(300, 'x')}}), 4, 6), 1},
        DamageCase{"CountLargerThanTheIndex", WithWord("\x02\x00\x06\x00\x00" "A"s, 0, 400), 300},
        DamageCase{"ShortFileCutInsideAText", kTwoTexts.substr(0, kTwoTexts.size() - 8), 1},
        DamageCase{"ShortFileCutInsideTheIndex", kTwoTexts.substr(0, 5), 1}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(LanguageFixture, DamageToOneTextLeavesTheOthersReadable) {
  std::string ral = RalBytes({{0, "one"}, {0, "two"}, {0, "three"}});
  PutWord(ral, 4, 60000);  // text 2 starts far past the end: texts 1 and 2 are lost
  UseRal(ral);
  EXPECT_EQ(Got(door, 1), "");
  EXPECT_EQ(Got(door, 2), "");
  EXPECT_EQ(Got(door, 3), "three");
}

TEST_F(LanguageFixture, FileTooShortForItsCountGivesTheBuiltInTexts) {
  UseRal("\x05"s);
  EXPECT_EQ(LanguageFileTextCount(door), 0);
  EXPECT_EQ(Got(door, 1), "Y Yes");
}

TEST_F(LanguageFixture, EntryLongerThanATextGivesItsFirst255Characters) {
  UseTexts({{0, std::string(255, 'a') + "bcd"}, {0, "after"}});
  EXPECT_EQ(Got(door, 1), std::string(255, 'a'));
  EXPECT_EQ(Got(door, 2), "after");
}

TEST_F(LanguageFixture, ArbitraryBytesNeverStopTheDoor) {
  // Files of random bytes (a small count, so most numbers reach the index)
  // must give texts or nothing, never a run-time error or a read outside a
  // buffer (the sanitizer build runs this too).
  std::mt19937 random(20261222);
  for (int file = 0; file < 200; ++file) {
    std::string ral(2 + random() % 600, '\0');
    for (char& byte : ral) byte = static_cast<char>(random());
    PutWord(ral, 0, static_cast<std::uint16_t>(random() % 64));
    dir.Write("RA/RANDOM.RAL", ral);
    dir.Write("RA/LANGUAGE.RA", LanguageList({{"Random", dir / "RA/RANDOM.RAL", ""}}));
    SetLanguage(1);
    ASSERT_NO_THROW(LoadLanguage(door)) << "file " << file;
    for (int n = 0; n <= LanguageFileTextCount(door) + 1; ++n) ASSERT_NO_THROW(GetText(door, n)) << "file " << file;
  }
}

// Without any .RAL file the built-in texts serve, byte for byte.
TEST_F(LanguageFixture, BuiltInTextsWithoutALanguageFile) {
  struct Expected {
    int number;
    std::string text;
  };
  const Expected expected[] = {
      {1, "Y Yes"},
      {2, "N No"},
      {68, "YN= Continue? [Yes/no/=]"},
      {98, "Choose a user (enter the line number): "},
      {117, "ON "},
      {169, "Name" + std::string(25, ' ') + "Line" + std::string(3, ' ') + "BaudRate" + std::string(3, ' ') +
                "Status" + std::string(5, ' ') + "Location"},
      {251, "Sunday"},
      {257, "Saturday"},
      {274, "Delete ending   at line #"},
      {283, "Begin your message now. Words are wrapped automaticaly."},
      {307, "To      :"},
      {322, "From    :"},
      {384, "Jan"},
      {395, "Dec"},
      {480, "DD-Mmm-YY"},
      {653, "Female"},
      {0, ""},
      {3, ""},
      {70, ""},
      {300, ""},
      {473, ""},
      {654, ""},
  };
  ASSERT_EQ(LanguageFileTextCount(door), 0);
  for (const Expected& e : expected) EXPECT_EQ(Got(door, e.number), e.text) << "text " << e.number;
}

TEST(BuiltInTexts, NumbersAreUniqueAndAscending) {
  std::uint16_t previous = 0;
  for (const BuiltInText& t : BuiltInTexts()) {
    EXPECT_GT(t.number, previous);
    EXPECT_FALSE(std::string(t.wording).empty()) << "text " << t.number;
    previous = t.number;
  }
}

TEST(BuiltInTexts, KeyedWordingsHaveTheirKeysBeforeTheFirstSpace) {
  for (int number : {1, 2, 68, 289, 290, 291, 292, 293, 294, 295, 296, 297}) {
    const std::string wording = BuiltInTextFor(static_cast<std::uint16_t>(number)).str();
    const std::size_t space = wording.find(' ');
    ASSERT_NE(space, std::string::npos) << "text " << number;
    EXPECT_GE(space, 1u) << "text " << number;
    EXPECT_LE(space, 3u) << "text " << number;
  }
}

TEST(AttributeCode, IsBackquoteALetterTheDecimalColourAndAColon) {
  EXPECT_EQ(AttributeCode(0).str(), "`A0:");
  EXPECT_EQ(AttributeCode(7).str(), "`A7:");
  EXPECT_EQ(AttributeCode(0x1E).str(), "`A30:");
  EXPECT_EQ(AttributeCode(255).str(), "`A255:");
}

}  // namespace
}  // namespace language_test
