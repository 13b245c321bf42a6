// Paged displays: where the "more" prompt comes (line feeds from a count
// that starts at 1, lines of 79 and 80 characters, form feeds), the answers
// to it, its colours and rubbing out, prompts from the language file, and
// screens too short to page.
#include <gtest/gtest.h>

#include <vector>

#include "display_fixture.h"
#include "texts/language.h"
#include "display/language_load.h"
#include "texts/language_test_files.h"

namespace display_test {
namespace {

const std::string kWords = "Continue? [Yes/no/=]";
std::string RubOut(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "\b \b";
  return text;
}
// The built-in prompt to an ANSI caller whose colour is light grey already.
const std::string kPrompt = kWords + RubOut(kWords.size());

std::string Lines(int from, int to) {
  const std::string all = NumberedLines(to);
  return all.substr(static_cast<std::size_t>(from - 1) * 9);
}

struct AnswerCase {
  const char* name;
  std::string keys;  // typed on the local keyboard, in order
  std::string shown;
  std::uint8_t result;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class MorePromptAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// 50 short lines on a screen of 24: the first prompt after the 23rd line
// feed, the next after 23 more.
TEST_P(MorePromptAnswerTest, FiftyLinesOnAScreenOf24) {
  DisplayDoor d;
  d.dir.Write("PROG/PAGES.ASC", NumberedLines(50));
  d.vp.console().QueueKeys(GetParam().keys);
  EXPECT_EQ(d.Show("pages", "", Paging::ByPage), GetParam().result);
  EXPECT_EQ(d.Sent(), GetParam().shown);
  EXPECT_FALSE(d.vp.console().KeyPressed()) << "every key was taken as an answer";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MorePromptAnswerTest,
    ::testing::Values(
        AnswerCase{"EnterContinuesWithAFreshPage", "\r\r",
                   Lines(1, 23) + kPrompt + Lines(24, 46).substr(0, 23 * 9) + kPrompt + Lines(47, 50), 0},
        AnswerCase{"ContinueKey", "Yy", Lines(1, 23) + kPrompt + Lines(24, 46).substr(0, 23 * 9) + kPrompt +
                                            Lines(47, 50),
                   0},
        AnswerCase{"NonStopShowsTheRest", "=", Lines(1, 23) + kPrompt + Lines(24, 50), 0},
        AnswerCase{"StopKeyLowerCase", "n", Lines(1, 23) + kPrompt, kDisplayStopAnswer},
        AnswerCase{"StopKeyUpperCase", "N", Lines(1, 23) + kPrompt, kDisplayStopAnswer},
        AnswerCase{"OtherKeysAreNoAnswer", "xq =", Lines(1, 23) + kPrompt + Lines(24, 50), 0},
        AnswerCase{"ExtendedKeyIsNoAnswer", "\0H\0Pn"s, Lines(1, 23) + kPrompt, kDisplayStopAnswer}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

std::string TextBeforePrompt(const std::string& sent) {
  const std::size_t at = sent.find(kWords);
  return at == std::string::npos ? "(no prompt)" : sent.substr(0, at);
}

// Whether the prompt came after `shown` and before `notYet` (an attribute
// change may stand between the last line and the prompt).
::testing::AssertionResult PromptBetween(const std::string& sent, const std::string& shown, const std::string& notYet) {
  const std::string before = TextBeforePrompt(sent);
  if (before.find(shown) != std::string::npos && (notYet.empty() || before.find(notYet) == std::string::npos))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "before the prompt: " << ::testing::PrintToString(before);
}

// Screen of 4: the count starts at 1, so three line feeds fill the first
// page, unless a long line wraps.
struct LineLengthCase {
  std::size_t length;
  std::string shown;  // the last line shown before the prompt
  std::string notYet;
};
void PrintTo(const LineLengthCase& c, std::ostream* os) { *os << c.length << " characters"; }

class LineLengthTest : public ::testing::TestWithParam<LineLengthCase> {};

TEST_P(LineLengthTest, LongLinesCountTwice) {
  DisplayDoor d(DisplayCall().ScreenLength(4));
  const std::string file = std::string(GetParam().length, 'a') + "\r\nb\r\nc\r\n";
  d.dir.Write("PROG/WIDE.ASC", file);
  d.vp.console().QueueKeys("\r\r");
  d.Show("wide", "", Paging::ByPage);
  EXPECT_TRUE(PromptBetween(d.Sent(), GetParam().shown, GetParam().notYet));
}

INSTANTIATE_TEST_SUITE_P(Lengths, LineLengthTest,
                         ::testing::Values(LineLengthCase{1, "c\r\n", ""}, LineLengthCase{78, "c\r\n", ""},
                                           LineLengthCase{79, "b\r\n", "c"}, LineLengthCase{80, "b\r\n", "c"},
                                           LineLengthCase{81, "b\r\n", "c"}),
                         [](const auto& rowInfo) { return "Length" + std::to_string(rowInfo.param.length); });

TEST_F(FourLineScreenTest, FormFeedRestartsBothCountsAtZero) {
  d.dir.Write("PROG/FF.ASC", "1\r\n\x0c" "2\r\n3\r\n4\r\n5\r\n6\r\n");
  d.vp.console().QueueKeys("\r\r");
  d.Show("ff", "", Paging::ByPage);
  EXPECT_TRUE(PromptBetween(d.Sent(), "5\r\n", "6")) << "four line feeds after the form feed";
}

TEST_F(FourLineScreenTest, BackspaceAndBellDoNotAdvanceTheColumn) {
  // 79 printable characters with a backspace and a bell among them reach
  // column 79 only, so the line counts once.
  const std::string line = std::string(39, 'a') + "\b\x07" + std::string(40, 'a');
  d.dir.Write("PROG/BS.ASC", line + "\r\nb\r\nc\r\n");
  d.vp.console().QueueKeys("\r");
  d.Show("bs", "", Paging::ByPage);
  EXPECT_TRUE(PromptBetween(d.Sent(), "c\r\n", ""));
}

TEST_F(DisplayTest, WithoutPagingThereIsNoPrompt) {
  d.dir.Write("PROG/PAGES.ASC", NumberedLines(50));
  d.vp.console().QueueKeys("n");
  EXPECT_EQ(d.Show("pages"), 'n') << "the key typed by the end ends the display";
  EXPECT_EQ(d.Sent(), NumberedLines(50));
}

// With a screen of one line or none the count could never fill a page (or
// would fill it before every byte): such a display shows without pauses.
class ShortScreenTest : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(ShortScreenTest, ShowsWithoutPauses) {
  DisplayDoor d(DisplayCall().ScreenLength(GetParam()));
  d.dir.Write("PROG/PAGES.ASC", NumberedLines(30));
  EXPECT_EQ(d.Show("pages", "", Paging::ByPage), kDisplayShown);
  EXPECT_EQ(d.Sent(), NumberedLines(30));
}

INSTANTIATE_TEST_SUITE_P(Lengths, ShortScreenTest, ::testing::Values(0, 1));

TEST_F(ThreeLineScreenTest, PromptIsLightGreyAndTheColourComesBack) {
  StartScreensInAttribute(door, 0x1E);
  d.dir.Write("PROG/P.ASC", "1\r\n2\r\n3\r\n");
  d.vp.console().QueueKeys("\r");
  d.Show("p", "", Paging::ByPage);
  // Light grey on black is a reset from bright yellow on blue; the colour
  // comes back as bright, yellow, blue.
  EXPECT_EQ(d.Sent(), "1\r\n2\r\n\x1b[0m" + kWords + "\x1b[1;33;44m" + RubOut(kWords.size()) + "3\r\n");
  EXPECT_EQ(d.vp.console().TextAttr(), 0x1E);
}

// The prompt from the caller's language file.
class LanguagePromptTest : public ::testing::Test {
 protected:
  void UsePrompt(std::uint8_t colour, const std::string& stored) {
    std::vector<language_test::RalEntry> texts(68);
    texts[67] = {colour, stored};
    const std::string ral = d.dir.Write("RA/TEST.RAL", language_test::RalBytes(texts));
    d.dir.Write("RA/LANGUAGE.RA", language_test::LanguageList({{"Test", ral, d.dir / "LANG"}}));
    LoadLanguage(d.door);
    d.dir.Write("PROG/P.ASC", "1\r\n2\r\n3\r\n");
  }
  DisplayDoor d{DisplayCall().Language(1).ScreenLength(3)};
};

TEST_F(LanguagePromptTest, KeyedColouredPromptShowsItsColourAndRubsOutOnlyItsWords) {
  UsePrompt(14, "JA= Weiter? [Ja/aus/=]\xFF");
  d.vp.console().QueueKeys("j");
  d.Show("p", "", Paging::ByPage);
  const std::string words = "Weiter? [Ja/aus/=]";
  // Colour 14, bright yellow, and back to light grey by a reset.
  EXPECT_EQ(d.Sent(), "1\r\n2\r\n\x1b[1;33m" + words + "\x1b[0m" + RubOut(words.size()) + "3\r\n");
}

TEST_F(LanguagePromptTest, AnswerKeysComeFromTheLanguage) {
  UsePrompt(0, "JA= Weiter? [Ja/aus/=]\xFF");
  d.vp.console().QueueKeys("na");  // n is no key here; a stops
  EXPECT_EQ(d.Show("p", "", Paging::ByPage), kDisplayStopAnswer);
}

TEST_F(LanguagePromptTest, PromptOfFourCharactersShowsAndRubsOutNothing) {
  UsePrompt(0, "YN= \xFF");
  d.vp.console().QueueKeys("=");
  EXPECT_EQ(d.Show("p", "", Paging::ByPage), kDisplayShown);
  EXPECT_EQ(d.Sent(), "1\r\n2\r\n3\r\n");
}

TEST_F(LanguagePromptTest, PromptOfOnlyAColourIsAnsweredByEnter) {
  UsePrompt(9, "");
  d.vp.console().QueueKeys("\r");
  EXPECT_EQ(d.Show("p", "", Paging::ByPage), kDisplayShown);
  EXPECT_EQ(d.Sent(), "1\r\n2\r\n3\r\n");
}

}  // namespace
}  // namespace display_test
