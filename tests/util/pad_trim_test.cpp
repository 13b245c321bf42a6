// Filling, trimming and path completion: RepeatChar, PadLeft/PadRight and
// their space forms, LastChar, IsBlank, TrimLeft/TrimRight/Trim, AddBackslash.
#include "util/pad_trim.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(std::string_view chars) { return std::string(chars); }

TEST(RepeatCharTest, GivesCountCopies) {
  EXPECT_EQ(RepeatChar('x', 0).str(), "");
  EXPECT_EQ(RepeatChar('-', 3).str(), "---");
  EXPECT_EQ(RepeatChar('\xc4', 255).str(), std::string(255, '\xc4'));
}

struct PadCase {
  const char* name;
  Text (*pad)(Text, std::uint8_t);
  std::string input;
  int width;
  std::string expected;
};

void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name << "(\"" << c.input << "\", " << c.width << ")"; }

Text PadLeftZeros(Text t, std::uint8_t width) { return PadLeft(std::move(t), width, '0'); }
Text PadRightDashes(Text t, std::uint8_t width) { return PadRight(std::move(t), width, '-'); }

class PadTest : public testing::TestWithParam<PadCase> {};

TEST_P(PadTest, FillsToWidthAndNeverCuts) {
  EXPECT_EQ(GetParam().pad(Text(GetParam().input), static_cast<std::uint8_t>(GetParam().width)).str(),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, PadTest,
    testing::Values(PadCase{"PadLeft0", PadLeftZeros, "7", 2, "07"},
                    PadCase{"PadLeft0", PadLeftZeros, "123", 2, "123"},
                    PadCase{"PadLeft0", PadLeftZeros, "12", 2, "12"},
                    PadCase{"PadLeft0", PadLeftZeros, "", 0, ""},
                    PadCase{"PadLeft0", PadLeftZeros, "", 4, "0000"},
                    PadCase{"PadLeftSpaces", PadLeftSpaces, "", 3, "   "},
                    PadCase{"PadLeftSpaces", PadLeftSpaces, "ab", 5, "   ab"},
                    PadCase{"PadLeftSpaces", PadLeftSpaces, "abc", 255, std::string(252, ' ') + "abc"},
                    PadCase{"PadRight-", PadRightDashes, "X", 8, "X-------"},
                    PadCase{"PadRight-", PadRightDashes, "XXXXXXXXX", 8, "XXXXXXXXX"},
                    PadCase{"PadRightSpaces", PadRightSpaces, "ab", 5, "ab   "},
                    PadCase{"PadRightSpaces", PadRightSpaces, "", 255, std::string(255, ' ')},
                    PadCase{"PadRightSpaces", PadRightSpaces, "a b", 1, "a b"}));

TEST(PadTest, LeavesTheCallersTextAlone) {
  Text original("7");
  EXPECT_EQ(PadLeft(original, 3, '0').str(), "007");
  EXPECT_EQ(PadRight(original, 3, '.').str(), "7..");
  EXPECT_EQ(original.str(), "7");
}

TEST(LastCharTest, GivesTheLastCharacterOrNul) {
  EXPECT_EQ(LastChar(Text("")), '\0');
  EXPECT_EQ(LastChar(Text("a")), 'a');
  EXPECT_EQ(LastChar(Text("C:\\")), '\\');
  EXPECT_EQ(LastChar(Text("x\xff")), '\xff');
}

TEST(IsBlankTest, OnlyNulTabSpaceAndCharacter255AreBlank) {
  for (int ch = 0; ch < 256; ++ch) {
    bool expected = ch == 0 || ch == 9 || ch == 32 || ch == 255;
    EXPECT_EQ(IsBlank(static_cast<char>(ch)), expected) << "character " << ch;
  }
}

struct TrimCase {
  std::string input;
  std::string left, right, both;
};

// Long inputs are shown by their first characters and length, so a listing line stays readable.
void PrintTo(const TrimCase& c, std::ostream* os) {
  constexpr std::size_t kShown = 12;
  *os << testing::PrintToString(c.input.substr(0, kShown));
  if (c.input.size() > kShown) *os << "... (" << c.input.size() << " characters)";
}

class TrimTest : public testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesBlanksOnlyAtTheEnds) {
  Text input(GetParam().input);
  EXPECT_EQ(TrimLeft(input).str(), GetParam().left);
  EXPECT_EQ(TrimRight(input).str(), GetParam().right);
  EXPECT_EQ(Trim(input).str(), GetParam().both);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TrimTest,
    testing::Values(TrimCase{"", "", "", ""}, TrimCase{"A", "A", "A", "A"},
                    TrimCase{"\tA\xff", "A\xff", "\tA", "A"},
                    TrimCase{"  a b  ", "a b  ", "  a b", "a b"},
                    TrimCase{Bytes(std::string_view("\0 x\0", 4)), Bytes(std::string_view("x\0", 2)),
                             Bytes(std::string_view("\0 x", 3)), "x"},
                    // Characters that look blank but are not: line feed, CR, 0FFh's neighbour.
                    TrimCase{"\nA\r", "\nA\r", "\nA\r", "\nA\r"},
                    TrimCase{"\xfe" "A ", "\xfe" "A ", "\xfe" "A", "\xfe" "A"},
                    TrimCase{std::string(255, ' '), "", "", ""},
                    TrimCase{std::string(254, '\xff') + "Z", "Z", std::string(254, '\xff') + "Z", "Z"},
                    TrimCase{"Z" + std::string(254, '\t'), "Z" + std::string(254, '\t'), "Z", "Z"}));

struct BackslashCase {
  std::string input;
  std::string expected;
};

void PrintTo(const BackslashCase& c, std::ostream* os) { *os << testing::PrintToString(c.input); }

class AddBackslashTest : public testing::TestWithParam<BackslashCase> {};

TEST_P(AddBackslashTest, CompletesTheTrimmedPath) {
  EXPECT_EQ(AddBackslash(Text(GetParam().input)).str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, AddBackslashTest,
    testing::Values(BackslashCase{" C:", "C:"}, BackslashCase{"C:\\DOOR", "C:\\DOOR\\"},
                    BackslashCase{"", ""}, BackslashCase{"   ", ""},
                    BackslashCase{"C:\\DOOR\\ ", "C:\\DOOR\\"},
                    BackslashCase{"\tC:\\RA\t", "C:\\RA\\"}, BackslashCase{"DOOR", "DOOR\\"},
                    BackslashCase{"\\", "\\"},
                    // Host paths keep their own separator and are not completed twice.
                    BackslashCase{"/srv/bbs", "/srv/bbs/"}, BackslashCase{"/srv/bbs/", "/srv/bbs/"},
                    BackslashCase{"/", "/"}, BackslashCase{"RA/", "RA/"}));

}  // namespace
