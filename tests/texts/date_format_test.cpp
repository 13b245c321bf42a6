// FormatDate in every format with valid and invalid stored dates, the choice
// of format, the month-name lookup, and FlagsText.
#include "lifecycle/door.h"
#include "texts/date_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call/exit_info.h"
#include "support/started_door.h"

namespace {

struct FormatCase {
  std::string date;
  int format;
  std::string expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.date) << " in format " << c.format;
}

class FormatDateTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatDateTest, ShowsTheStoredDateInTheFormat) {
  // The caller's own format is 2 here, so a case of format 0 shows it is used.
  EXPECT_EQ(FormatDate(Text(GetParam().date), static_cast<std::uint8_t>(GetParam().format), 2).str(),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormatDateTest,
    testing::Values(FormatCase{"12-25-97", 1, "25-12-97 "}, FormatCase{"12-25-97", 2, "12-25-97 "},
                    FormatCase{"12-25-97", 3, "97-12-25 "}, FormatCase{"12-25-97", 4, "25-Dec-97"},
                    FormatCase{"12-25-97", 0, "12-25-97 "}, FormatCase{"12-25-97", 7, "25-Dec-97"},
                    FormatCase{"12-25-97", 255, "25-Dec-97"},
                    FormatCase{"01-01-00", 4, "01-Jan-00"}, FormatCase{"06-15-99", 4, "15-Jun-99"}));

INSTANTIATE_TEST_SUITE_P(
    StoredForms, FormatDateTest,
    testing::Values(
        // Any separator; format 1 to 3 use "-", format 4 keeps the date's own.
        FormatCase{"12/25/97", 1, "25-12-97 "}, FormatCase{"12/25/97", 4, "25/Dec/97"},
        // Only the first eight characters count.
        FormatCase{"12-25-97 and more", 4, "25-Dec-97"}, FormatCase{"12-25-97XYZ", 3, "97-12-25 "},
        // No check of the month's length.
        FormatCase{"02-30-97", 1, "30-02-97 "}, FormatCase{"02-31-97", 4, "31-Feb-97"},
        // Letters in the year read as 0 and are copied as they stand.
        FormatCase{"12-25-ab", 1, "25-12-ab "}, FormatCase{"12-25-ab", 4, "25-Dec-ab"},
        // Blanks inside a field are trimmed for reading but kept in the text.
        FormatCase{" 1- 5-97", 1, " 5- 1-97 "}, FormatCase{" 1- 5-97", 4, " 5-Jan-97"},
        // The lowest and highest valid fields.
        FormatCase{"01-01-00", 3, "00-01-01 "}, FormatCase{"12-31-99", 2, "12-31-99 "}));

INSTANTIATE_TEST_SUITE_P(
    Invalid, FormatDateTest,
    testing::Values(FormatCase{"13-25-97", 1, "Invalid  "}, FormatCase{"00-25-97", 2, "Invalid  "},
                    FormatCase{"12-00-97", 3, "Invalid  "}, FormatCase{"12-32-97", 4, "Invalid  "},
                    FormatCase{"ab-25-97", 4, "Invalid  "}, FormatCase{"", 1, "Invalid  "},
                    FormatCase{"", 4, "Invalid  "}, FormatCase{"        ", 4, "Invalid  "},
                    // A negative field is large in 8 bits, not small.
                    FormatCase{"-1-25-97", 4, "Invalid  "}, FormatCase{"12-25--1", 1, "Invalid  "},
                    // A field that is a number above 255 is kept to its low 8 bits.
                    FormatCase{"$F-25-97", 4, "Invalid  "}, FormatCase{"1--25-97", 4, "Invalid  "}));

TEST(FormatDateTest, EveryResultOfTheFourFormatsIsNineWide) {
  // The status line and the log line up columns on this.
  for (const char* date : {"12-25-97", "01-01-00", "99-99-99", "", "5"}) {
    for (int format = 0; format <= 5; ++format) {
      EXPECT_EQ(FormatDate(Text(date), static_cast<std::uint8_t>(format), 1).length(), 9u)
          << date << " in format " << format;
    }
  }
}

TEST(FormatDateTest, OwnFormatOutsideTheFourMeansFormat4) {
  for (int own : {0, 5, 255}) {
    EXPECT_EQ(FormatDate(Text("12-25-97"), 0, static_cast<std::uint8_t>(own)).str(), "25-Dec-97") << own;
  }
  EXPECT_EQ(FormatDate(Text("12-25-97"), 0, 3).str(), "97-12-25 ");
  // An explicit format wins over the caller's own.
  EXPECT_EQ(FormatDate(Text("12-25-97"), 1, 3).str(), "25-12-97 ");
}

TEST(FormatDateTest, AsksTheLookupForTheMonthsText) {
  std::vector<int> asked;
  TextLookup lookup = [&asked](int number) {
    asked.push_back(number);
    return Text("\x01" "5Dezember");  // a language text may carry an attribute code
  };
  EXPECT_EQ(FormatDate(Text("12-25-97"), 4, 0, lookup).str(), "25-\x01" "5Dezember-97");
  EXPECT_EQ(FormatDate(Text("01-02-03"), 4, 0, lookup).str(), "02-\x01" "5Dezember-03");
  EXPECT_EQ(asked, (std::vector<int>{395, 384}));
  // Only format 4 and only a valid date need a month name.
  FormatDate(Text("12-25-97"), 1, 0, lookup);
  FormatDate(Text("13-25-97"), 4, 0, lookup);
  EXPECT_EQ(asked.size(), 2u);
}

TEST(BuiltInMonthNameTest, NamesTheTwelveMonthsAndNothingElse) {
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(BuiltInMonthName(383 + month).str(), names[month - 1]) << month;
    Text date = Text(month < 10 ? "0" : "") + Text(std::to_string(month)) + "-15-97";
    EXPECT_EQ(FormatDate(date, 4, 0).str(), std::string("15-") + names[month - 1] + "-97");
  }
  EXPECT_TRUE(BuiltInMonthName(383).empty());
  EXPECT_TRUE(BuiltInMonthName(396).empty());
}

TEST(FormatDateTest, DoorFormUsesTheCallersOwnFormat) {
  StartedDoor dayFirst(StartedDoorBuilder().DateFormat(1));
  EXPECT_EQ(FormatDate(dayFirst.door, Text("12-25-97"), 0).str(), "25-12-97 ");
  EXPECT_EQ(FormatDate(dayFirst.door, Text("12-25-97"), 3).str(), "97-12-25 ");
  StartedDoor noFormat(StartedDoorBuilder().DateFormat(0));
  EXPECT_EQ(FormatDate(noFormat.door, Text("12-25-97"), 0).str(), "25-Dec-97");
}

struct FlagsCase {
  int flags;
  const char* expected;
};
void PrintTo(const FlagsCase& c, std::ostream* os) { *os << "flags " << c.flags; }

class FlagsTextTest : public testing::TestWithParam<FlagsCase> {};

TEST_P(FlagsTextTest, ShowsFlagOneFirst) { EXPECT_EQ(FlagsText(static_cast<std::uint8_t>(GetParam().flags)).str(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Sets, FlagsTextTest,
                         testing::Values(FlagsCase{0, "--------"}, FlagsCase{1, "X-------"},
                                         FlagsCase{128, "-------X"}, FlagsCase{255, "XXXXXXXX"},
                                         FlagsCase{5, "X-X-----"}, FlagsCase{0x81, "X------X"},
                                         FlagsCase{0x7E, "-XXXXXX-"}, FlagsCase{0x10, "----X---"}));

}  // namespace
