// DateText and TimeText against a clock set to chosen moments.
#include "call/clock_text.h"

#include <gtest/gtest.h>

#include "util/util_test_doubles.h"

namespace {

// The arguments run from the largest unit to the smallest, so a table row reads like a timestamp.
// Nothing is range-checked here.
LocalDateTime At(int year, int month, int day, int hour, int minute, int second, int hundredths) {
  return LocalDateTime{.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second,
                       .hundredths = hundredths};
}

struct DateCase {
  LocalDateTime now;
  const char* expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DateCase. A failing case is then reported by its expected text rather than as raw bytes.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.expected; }

class DateTextTest : public testing::TestWithParam<DateCase> {};

TEST_P(DateTextTest, GivesMonthDayAndTwoDigitYear) {
  FixedClock clock(GetParam().now);
  Text date = DateText(clock);
  EXPECT_EQ(date.str(), GetParam().expected);
  EXPECT_EQ(date.length(), 8u);
}

// The year keeps its last two digits with their leading zero: 2000 gives 00, 2009 gives 09 and
// 2125 gives 25.
INSTANTIATE_TEST_SUITE_P(Dates, DateTextTest,
                         testing::Values(DateCase{At(1997, 3, 7, 0, 0, 0, 0), "03-07-97"},
                                         DateCase{At(1997, 12, 25, 23, 59, 59, 99), "12-25-97"},
                                         DateCase{At(2000, 1, 1, 0, 0, 0, 0), "01-01-00"},
                                         DateCase{At(2009, 10, 31, 12, 0, 0, 0), "10-31-09"},
                                         DateCase{At(2125, 6, 9, 12, 0, 0, 0), "06-09-25"}));

struct TimeCase {
  LocalDateTime now;
  // The two flags are independent: hundredths without seconds follow the minutes directly, as in
  // 09:05.42.
  bool withSeconds;
  bool withHundredths;
  const char* expected;
};
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.expected; }

class TimeTextTest : public testing::TestWithParam<TimeCase> {};

TEST_P(TimeTextTest, JoinsTheChosenFieldsAsTwoDigits) {
  FixedClock clock(GetParam().now);
  EXPECT_EQ(TimeText(clock, GetParam().withSeconds, GetParam().withHundredths).str(), GetParam().expected);
}

// Hour, minute and second are single digits, so a lost leading zero shows, and all four time
// values differ, so swapped fields show too.
const LocalDateTime kMorning = At(1997, 3, 7, 9, 5, 7, 42);

INSTANTIATE_TEST_SUITE_P(Times, TimeTextTest,
                         testing::Values(TimeCase{kMorning, false, false, "09:05"},
                                         TimeCase{kMorning, true, false, "09:05:07"},
                                         TimeCase{kMorning, false, true, "09:05.42"},
                                         TimeCase{kMorning, true, true, "09:05:07.42"},
                                         TimeCase{At(1997, 1, 1, 0, 0, 0, 0), true, true, "00:00:00.00"},
                                         TimeCase{At(1997, 1, 1, 23, 59, 59, 99), true, true, "23:59:59.99"},
                                         TimeCase{At(1997, 1, 1, 13, 40, 0, 5), false, true, "13:40.05"}));

TEST(ClockTextTest, EachTextReadsTheClockOnce) {
  // One reading per text keeps its fields together: reading the clock again
  // for the seconds could pair 09:05 with the seconds of 09:06.
  FixedClock clock(kMorning);
  // Both flags are on so that every optional field is built; a separate reading for any of them
  // would raise the count.
  TimeText(clock, true, true);
  EXPECT_EQ(clock.reads, 1);
  DateText(clock);
  // The count runs on from the time text, so 2 means one further reading for the date.
  EXPECT_EQ(clock.reads, 2);
}

}  // namespace
