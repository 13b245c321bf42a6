// Sysop paging: the mode in PAGESTAT.RA, whether paging is open by mode and
// paging hours, and the sysop's Alt-O prompt on the status rows (rows from 0).
#include "control/sysop_paging.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "control/status_fixture.h"
#include "control/sysop_paging_key.h"

namespace control_test {
namespace {

constexpr int kMonday = 1;

// The configuration's paging hours: Monday's as a test names them, every
// other day's 12:00 to 12:01, which no case falls in.
std::function<void(ConfigImage&)> PagingHours(const char* mondayStart, const char* mondayEnd) {
  return [=](ConfigImage& c) {
    for (int day = 0; day < 7; ++day) {
      const bool monday = day == kMonday;
      c.set(StringField{595 + 6 * static_cast<std::size_t>(day), 5}, monday ? mondayStart : "12:00");
      c.set(StringField{637 + 6 * static_cast<std::size_t>(day), 5}, monday ? mondayEnd : "12:01");
    }
  };
}

class SysopPagingTest : public StatusTest {
 protected:
  explicit SysopPagingTest(const char* mondayStart = "12:00", const char* mondayEnd = "12:01")
      : StatusTest(StatusCall().Configuration(PagingHours(mondayStart, mondayEnd))) {
    SetToday(2024, 1, 1);  // a Monday
  }
  std::string PageStat() const { return vs.dir.Read("PageStat.RA"); }
};

// Monday's paging hours from 08:00 to 22:00.
class DayHoursTest : public SysopPagingTest {
 protected:
  DayHoursTest() : SysopPagingTest("08:00", "22:00") {}
};

struct ModeCase {
  const char* name;
  const char* contents;  // nullptr: no file
  std::uint8_t mode;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ReadPagingModeTest : public SysopPagingTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ReadPagingModeTest, ReadsTheFirstLine) {
  if (GetParam().contents == nullptr) {
    std::filesystem::remove(vs.dir / "PageStat.RA");
  } else {
    vs.dir.Write("PageStat.RA", GetParam().contents);
  }
  EXPECT_EQ(ReadPagingMode(door), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadPagingModeTest,
    ::testing::Values(ModeCase{"Missing", nullptr, 1}, ModeCase{"Off", "2\r\n", 2}, ModeCase{"On", "3\r\n", 3},
                      ModeCase{"NoLineEnd", "3", 3}, ModeCase{"OnlyTheFirstLineCounts", "2\r\n3\r\n", 2},
                      ModeCase{"LetterAfterTheNumber", "2x\r\n", 1}, ModeCase{"Empty", "", 1},
                      ModeCase{"Word", "on\r\n", 1}, ModeCase{"LowEightBits", "258\r\n", 2}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(SysopPagingTest, WriteReplacesTheFileWithOneLine) {
  vs.dir.Write("PageStat.RA", "1\r\nold second line\r\n");
  WritePagingMode(door, 2);
  EXPECT_EQ(PageStat(), "2\r\n");
  EXPECT_EQ(ReadPagingMode(door), 2);
}

TEST_F(SysopPagingTest, AFileThatCannotBeWrittenIsARunTimeError) {
  // A directory where the file would be: the BBS's own, which no write replaces.
  std::filesystem::remove(vs.dir / "PageStat.RA");
  std::filesystem::create_directory(vs.dir / "PageStat.RA");
  try {
    WritePagingMode(door, 3);
    FAIL() << "the write went through";
  } catch (const DoorEnded& ended) {
    EXPECT_TRUE(ended.isRunTimeError);
    EXPECT_NE(ended.exitCode, 0);
  }
}

struct HoursCase {
  const char* start;
  const char* end;
  int hour, minute;
  bool open;
};
void PrintTo(const HoursCase& c, std::ostream* os) { *os << c.start << " to " << c.end << " at " << c.hour << ":" << c.minute; }

class PagingHoursTest : public SysopPagingTest, public ::testing::WithParamInterface<HoursCase> {
 protected:
  PagingHoursTest() : SysopPagingTest(GetParam().start, GetParam().end) {}
};

TEST_P(PagingHoursTest, OpenOnlyWithinTodaysHours) {
  const HoursCase& c = GetParam();
  SetPagingMode("1");
  SetToday(2024, 1, 1, c.hour, c.minute);
  EXPECT_EQ(PagingOpen(door), c.open);
}

INSTANTIATE_TEST_SUITE_P(
    Hours, PagingHoursTest,
    ::testing::Values(HoursCase{"08:00", "22:00", 8, 0, false},   // the start itself is closed
                      HoursCase{"08:00", "22:00", 8, 1, true}, HoursCase{"08:00", "22:00", 21, 59, true},
                      HoursCase{"08:00", "22:00", 22, 0, false},  // so is the end
                      HoursCase{"08:00", "22:00", 3, 0, false},
                      HoursCase{"22:00", "06:00", 23, 30, true},  // past midnight
                      HoursCase{"22:00", "06:00", 5, 59, true}, HoursCase{"22:00", "06:00", 12, 0, false},
                      HoursCase{"22:00", "06:00", 22, 0, false}, HoursCase{"22:00", "06:00", 6, 0, false},
                      HoursCase{"00:00", "00:00", 0, 0, false},   // equal: all but that minute
                      HoursCase{"00:00", "00:00", 0, 1, true}, HoursCase{"00:00", "00:00", 13, 0, true},
                      HoursCase{"13:00", "13:00", 13, 0, false}));

TEST_F(DayHoursTest, HoursAreTakenForTheDayOfTheWeek) {
  SetPagingMode("1");
  SetToday(2024, 1, 1, 10, 0);  // Monday
  EXPECT_TRUE(PagingOpen(door));
  SetToday(2024, 1, 2, 10, 0);  // Tuesday: 12:00 to 12:01
  EXPECT_FALSE(PagingOpen(door));
}

TEST_F(DayHoursTest, ModesOffAndOnIgnoreTheHours) {
  SetToday(2024, 1, 1, 10, 0);
  SetPagingMode("2");
  EXPECT_FALSE(PagingOpen(door));
  SetToday(2024, 1, 1, 23, 0);
  SetPagingMode("3");
  EXPECT_TRUE(PagingOpen(door));
}

// Monday's paging hours from midnight to midnight.
class AllDayHoursTest : public SysopPagingTest {
 protected:
  AllDayHoursTest() : SysopPagingTest("00:00", "00:00") {}
};

TEST_F(AllDayHoursTest, AModeTheBbsDoesNotDefineCountsAsClosed) {
  SetToday(2024, 1, 1, 10, 0);
  for (const char* mode : {"0", "4", "7"}) {
    SetPagingMode(mode);
    EXPECT_FALSE(PagingOpen(door)) << mode;
  }
}

// The prompt, then the keys typed at the local keyboard.
struct KeyCase {
  const char* name;
  std::string keys;
  const char* pageStat;  // the file afterwards
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class PagingKeyTest : public SysopPagingTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PagingKeyTest, WritesTheModeOfTheKey) {
  SetPagingMode("1");
  vs.console.QueueKeys(GetParam().keys);
  PagingKey(door);
  EXPECT_EQ(PageStat(), GetParam().pageStat);
  EXPECT_TRUE(vs.console.SpeakerWasTurnedOff());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PagingKeyTest,
    ::testing::Values(KeyCase{"LowerCaseO", "o", "2\r\n"}, KeyCase{"UpperCaseN", "N", "3\r\n"},
                      KeyCase{"H", "h", "1\r\n"}, KeyCase{"Escape", "\x1b", "1\r\n"},
                      KeyCase{"OtherKeysIgnored", "xq5 n", "3\r\n"},
                      // The code of the up arrow is the letter H.
                      KeyCase{"ExtendedKeyCodeReadAsACharacter", std::string("\0H", 2), "1\r\n"},
                      KeyCase{"ExtendedKeyWithOtherCode", std::string("\0P", 2) + "o", "2\r\n"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(PagingKeyTest, EscapeLeavesTheFileAlone) {
  SetPagingMode("2x");
  vs.console.QueueKeys("\x1b");
  PagingKey(door);
  EXPECT_EQ(PageStat(), "2x\r\n");
}

TEST_F(PagingKeyTest, PromptsOnTheStatusRows) {
  // On page 10 the closing redraw writes nothing, so the prompt stays.
  ShowStatusPage(door, 10);
  vs.console.QueueKeys("\x1b");
  PagingKey(door);
  EXPECT_EQ(Row(23), RowOf({{0, "Paging options: Paging Hours/Off/oN. (H/O/N)"}}));
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(AttrAt(79, 23), kStatusAttr);
  EXPECT_EQ(AttrAt(0, 24), kStatusAttr);
}

// Monday's hours are the other days' 12:00 to 12:01.
TEST_F(PagingKeyTest, PageOneShowsTheNewStateAfterwards) {
  SetPagingMode("3");
  Draw(1);
  EXPECT_EQ(Row(23).substr(58, 10), "[PAGE ON] ");
  vs.console.QueueKeys("o");
  PagingKey(door);
  EXPECT_EQ(Row(23).substr(58, 10), "[PAGE OFF]");
}

TEST_F(PagingKeyTest, ReadsOnlyTheLocalKeyboard) {
  vs.link.QueueInput("N");
  vs.console.QueueKeys("o");
  PagingKey(door);
  EXPECT_EQ(PageStat(), "2\r\n");
  EXPECT_EQ(vs.link.InputWaiting(), 1u);
}

TEST_F(PagingKeyTest, DoesNothingWhileTheStatusLineIsFrozen) {
  door.watch.statusFrozen = true;
  SetPagingMode("3");
  vs.console.QueueKeys("o");
  PagingKey(door);
  EXPECT_EQ(PageStat(), "3\r\n");
  EXPECT_TRUE(vs.console.KeyPressed()) << "the key was not read";
  EXPECT_EQ(Row(23), std::string(80, ' '));
}

}  // namespace
}  // namespace control_test
