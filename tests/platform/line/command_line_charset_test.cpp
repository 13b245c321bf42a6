// --charset on the door's command line: auto asks the caller's terminal,
// utf8 is --utf8 and cp437 the default; it names the character set, so it
// goes with neither --utf8 nor --utf8-keys. The usage says what it does.
#include <gtest/gtest.h>

#include "platform/line/command_line.h"

namespace {

// Feeds argument lists to ParseCommandLine and checks either the three character-set flags or the
// refusal. A row's problem string picks the branch: empty means the parse has to succeed and the
// flags are compared, anything else has to occur within parsed.error. The row's name becomes the
// test's name, so it has to be unique in the table and usable as an identifier.
struct CharsetCase {
  const char* name;
  std::vector<std::string_view> args;
  bool charsetAuto, utf8, utf8Keys;
  std::string problem;  // empty: accepted
};
void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

class CharsetOption : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CharsetOption, ParsesOrSaysWhatIsWrong) {
  const CharsetCase& c = GetParam();
  const CommandLine parsed = ParseCommandLine(c.args);
  if (!c.problem.empty()) {
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error.find(c.problem), std::string::npos) << parsed.error;
    // A refused row stops here, so the three booleans it carries in the table are never compared.
    return;
  }
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.charsetAuto, c.charsetAuto);
  EXPECT_EQ(parsed.options.utf8, c.utf8);
  EXPECT_EQ(parsed.options.utf8Keys, c.utf8Keys);
}

// The clash rows put --charset first in one and last in the other, so the conflict has to be found
// in either order.
INSTANTIATE_TEST_SUITE_P(
    Forms, CharsetOption,
    ::testing::Values(
        CharsetCase{"AutoWithStdio", {"--stdio", "--charset", "auto"}, true, false, false, ""},
        CharsetCase{"AutoWithRawSocket", {"--charset", "auto", "--socket", "5", "--raw"}, true, false, false, ""},
        CharsetCase{"Utf8IsTheUtf8Option", {"--charset", "utf8"}, false, true, false, ""},
        CharsetCase{"Cp437IsTheDefault", {"--charset", "cp437"}, false, false, false, ""},
        CharsetCase{"NoCharsetAsksNothing", {"--stdio"}, false, false, false, ""},
        CharsetCase{"UnknownSet", {"--charset", "latin1"}, false, false, false,
                    "--charset wants one of cp437, utf8, auto, not 'latin1'"},
        CharsetCase{"NeedsAValue", {"--charset"}, false, false, false, "--charset needs a value"},
        CharsetCase{"GivenTwice", {"--charset", "auto", "--charset", "utf8"}, false, false, false,
                    "--charset given twice"},
        CharsetCase{"NotWithUtf8", {"--charset", "auto", "--utf8"}, false, false, false,
                    "--charset cannot be used with --utf8 or --utf8-keys"},
        CharsetCase{"NotWithUtf8Keys", {"--utf8-keys", "--charset", "auto"}, false, false, false,
                    "--charset cannot be used with --utf8 or --utf8-keys"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A plain TEST can share this name with the fixture because the table's cases are registered under
// the prefixed name Forms/CharsetOption.
TEST(CharsetOption, UsageNamesIt) {
  EXPECT_NE(UsageText().find("--charset auto"), std::string::npos) << UsageText();
}

}  // namespace
