// Dates with the month names of the caller's language: texts 384 to 395
// from the .RAL file, the built-in names where it has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/activity_log.h"
#include "language_test_files.h"
#include "texts/month_names.h"

namespace language_test {
namespace {

// A .RAL file holding only the month names (texts 384 to 395), December
// coloured and November left empty.
std::vector<RalEntry> GermanMonths() {
  std::vector<RalEntry> entries(395);
  const char* names[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "", "Dez"};
  for (int month = 1; month <= 12; ++month) entries[static_cast<std::size_t>(382 + month)] = {0, names[month - 1]};
  entries[394].colour = 14;
  return entries;
}

TEST_F(LanguageFixture, MonthNamesAreTheBuiltInOnesWithoutALanguageFile) {
  EXPECT_EQ(FormatDateInLanguage(door, "12-25-97", kDayMonthNameYear).str(), "25-Dec-97");
  EXPECT_EQ(FormatDateInLanguage(door, "03/01/05", kDayMonthNameYear).str(), "01/Mar/05");
}

TEST_F(LanguageFixture, MonthNamesComeFromTheLanguageFile) {
  UseTexts(GermanMonths());
  EXPECT_EQ(FormatDateInLanguage(door, "03-01-05", kDayMonthNameYear).str(), "01-Mrz-05");
  EXPECT_EQ(FormatDateInLanguage(door, "12-25-97", kDayMonthNameYear).str(), "25-`A14:Dez-97")
      << "a coloured name carries its code into the date";
  EXPECT_EQ(FormatDateInLanguage(door, "11-05-97", kDayMonthNameYear).str(), "05-Nov-97")
      << "an empty name falls back to the built-in one";
}

// The log is read as plain text: its date keeps the language's month name
// but not the colour the language gives it.
TEST_F(LanguageFixture, LogDateCarriesNoColourCode) {
  UseTexts(GermanMonths());
  vp.clock().SetNow({.year = 1997, .month = 12, .day = 25, .hour = 5, .minute = 28, .second = 33});
  EXPECT_EQ(LogLineText(door, "x"), "> 25-Dez 05:28:33 RA01 x");
  vp.clock().SetNow({.year = 1997, .month = 3, .day = 1, .hour = 5, .minute = 28, .second = 33});
  EXPECT_EQ(LogLineText(door, "x"), "> 01-Mrz 05:28:33 RA01 x");
}

// The caller's own date form, from the caller's record the call started with.
struct OwnFormatCase {
  std::uint8_t callersFormat;
  const char* expected;
};
void PrintTo(const OwnFormatCase& c, std::ostream* os) { *os << "form " << int{c.callersFormat}; }

class CallersOwnFormatTest : public LanguageFixture, public ::testing::WithParamInterface<OwnFormatCase> {
 protected:
  CallersOwnFormatTest() : LanguageFixture(Installation().DateFormat(GetParam().callersFormat)) {}
};

TEST_P(CallersOwnFormatTest, IsTheDefault) {
  UseTexts(GermanMonths());
  EXPECT_EQ(FormatDateInLanguage(door, "05-09-97", kCallersOwnFormat).str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, CallersOwnFormatTest,
                         ::testing::Values(OwnFormatCase{kDayMonthYear, "09-05-97 "}, OwnFormatCase{0, "09-Mai-97"}));

}  // namespace
}  // namespace language_test
