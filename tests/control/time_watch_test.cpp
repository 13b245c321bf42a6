// The time and carrier watch on the virtual clock: minutes used from ticks,
// the end of the caller's time, AdjustTime, the carrier, and the refreshes
// of the status line's time left and clock (columns and rows from 0).
#include "lifecycle/door.h"
#include "control/time_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call/exit_info_changes.h"
#include "control/control_fixture.h"
#include "platform/pure/screen.h"

namespace control_test {
namespace {

std::vector<int> timeLeftCalls;
void RecordTimeLeft(DoorControl&, std::uint16_t minutes) { timeLeftCalls.push_back(minutes); }

class WatchTest : public ControlTest {
 protected:
  explicit WatchTest(StartedDoorBuilder options = RemoteCall()) : ControlTest(options.TimeLeftHook(RecordTimeLeft)) {
    timeLeftCalls.clear();
    TimeWatch(door);  // the first watch only notes the tick count
  }
  std::uint16_t TimeLeft() const { return door.call.exitInfo.get(exitinfo::timeLimit); }
  std::int16_t Elapsed() const { return door.call.exitInfo.get(exitinfo::user::elapsed); }
  void SetTimeLeft(std::uint16_t minutes) { door.call.exitInfo.set(exitinfo::timeLimit, minutes); }
  void SetPage(std::uint8_t page) { SetStatusPageShown(door, page); }

  // The characters and attributes of a stretch of a screen row.
  std::string RowText(int column, int row, int count) const {
    return vs.console.screen().RowText(row).substr(static_cast<std::size_t>(column),
                                                   static_cast<std::size_t>(count));
  }
  std::uint8_t AttrAt(int column, int row) { return vs.console.screen().at(column, row).attr; }
};

// Ticks since the previous watch, in one watch: minutes used, ticks kept,
// one time-left call and one forced redraw of the page in use per minute.
struct MinuteCase {
  const char* name;
  std::int32_t ticks;
  int minutesUsed;
  std::uint16_t ticksKept;
};
void PrintTo(const MinuteCase& c, std::ostream* os) { *os << c.name; }

class MinuteTest : public WatchTest, public ::testing::WithParamInterface<MinuteCase> {};

TEST_P(MinuteTest, UsesWholeMinutesAndKeepsTheRest) {
  SetPage(3);
  vs.clock.AdvanceTicks(GetParam().ticks);
  TimeWatch(door);
  const int used = GetParam().minutesUsed;
  EXPECT_EQ(TimeLeft(), 60 - used);
  EXPECT_EQ(Elapsed(), 10 + used);
  EXPECT_EQ(door.watch.minuteTicks, GetParam().ticksKept);
  std::vector<int> expectedCalls, expectedPages;
  for (int i = 1; i <= used; ++i) {
    expectedCalls.push_back(60 - i);
    expectedPages.push_back(13);
  }
  EXPECT_EQ(timeLeftCalls, expectedCalls);
  EXPECT_EQ(PagesAsked(), expectedPages);
}

INSTANTIATE_TEST_SUITE_P(Ticks, MinuteTest,
                         ::testing::Values(MinuteCase{"OneShort", 1091, 0, 1091},
                                           MinuteCase{"Exactly", 1092, 1, 0},
                                           MinuteCase{"ThreeAndTwentyFour", 3 * 1092 + 24, 3, 24},
                                           MinuteCase{"None", 0, 0, 0}),
                         [](const ::testing::TestParamInfo<MinuteCase>& rowInfo) { return rowInfo.param.name; });

// The part-minute carries from one watch to the next.
TEST_F(WatchTest, PartMinutesAddUpAcrossWatches) {
  for (int i = 0; i < 11; ++i) {
    vs.clock.AdvanceTicks(100);
    TimeWatch(door);
  }
  EXPECT_EQ(TimeLeft(), 59);
  EXPECT_EQ(door.watch.minuteTicks, 8);
}

// The very first watch, and one after the count went back, add nothing.
TEST_F(BeforeStartTest, FirstCountOnlyNotesTheTicks) {
  vs.clock.SetTicks(5000);
  CountTicks(door);
  EXPECT_EQ(door.watch.lastTick, 5000);
  EXPECT_EQ(door.watch.minuteTicks, 0);
  EXPECT_EQ(door.keys.idleTicks, 0);
  vs.clock.SetTicks(5100);
  CountTicks(door);
  EXPECT_EQ(door.watch.minuteTicks, 100);
  EXPECT_EQ(door.keys.idleTicks, 100);
}

TEST_F(WatchTest, MidnightLosesOnlyTheIntervalThatWentBack) {
  vs.clock.SetTicks(BiosClock::kTicksPerDay - 10);
  TimeWatch(door);
  const std::uint16_t before = door.watch.minuteTicks;
  vs.clock.AdvanceTicks(30);  // 20 ticks past midnight
  TimeWatch(door);
  EXPECT_EQ(door.watch.minuteTicks, before);
  vs.clock.AdvanceTicks(40);
  TimeWatch(door);
  EXPECT_EQ(door.watch.minuteTicks, before + 40);
}

// While an external command runs no minute is used, however long it takes;
// the idle count runs on (the runner resets it afterwards).
TEST_F(WatchTest, NoMinuteWhileTimeIsFrozen) {
  door.watch.timeFrozen = true;
  vs.clock.AdvanceTicks(30 * 1092);
  TimeWatch(door);
  EXPECT_EQ(TimeLeft(), 60);
  EXPECT_EQ(door.watch.minuteTicks, 0);
  EXPECT_TRUE(timeLeftCalls.empty());
  EXPECT_EQ(door.keys.idleTicks, 30 * 1092);
}

// Time left 1 and a minute used: the default hook says why, and the door ends.
TEST_F(WatchTest, LastMinuteUsedEndsTheCall) {
  door.watch.timeLeftHook = DefaultTimeLeftHook;
  SetTimeLeft(1);
  vs.clock.AdvanceTicks(1092);
  EXPECT_EQ(EndsWith([&] { TimeWatch(door); }), 0);
  EXPECT_EQ(TimeLeft(), 0);
  EXPECT_EQ(Elapsed(), 11);
  EXPECT_EQ(Sent(), "Sorry, daily time limit exceeded -- call back tomorrow.\r\n");
}

// A time left of 0 that another minute takes below zero ends the call too.
TEST_F(WatchTest, TimeBelowZeroEndsTheCall) {
  SetTimeLeft(0);
  vs.clock.AdvanceTicks(1092);
  EXPECT_EQ(EndsWith([&] { TimeWatch(door); }), 0);
  EXPECT_EQ(TimeLeft(), 65535);
  EXPECT_EQ(timeLeftCalls, std::vector<int>{65535});
}

// The door ends at the minute that reaches zero: later minutes of the same
// watch are not used.
TEST_F(WatchTest, EndStopsAtTheMinuteThatReachesZero) {
  SetTimeLeft(2);
  vs.clock.AdvanceTicks(5 * 1092);
  EXPECT_EQ(EndsWith([&] { TimeWatch(door); }), 0);
  EXPECT_EQ(timeLeftCalls, (std::vector<int>{1, 0}));
  EXPECT_EQ(Elapsed(), 12);
}

struct AdjustCase {
  const char* name;
  std::uint16_t timeLeft;
  std::int16_t minutes;
  std::uint16_t timeLeftAfter;
};
void PrintTo(const AdjustCase& c, std::ostream* os) { *os << c.name; }

class AdjustTimeTest : public WatchTest, public ::testing::WithParamInterface<AdjustCase> {};

// Given and taken a minute at a time; taking never ends the door itself.
TEST_P(AdjustTimeTest, MovesTimeLeftAndElapsedTogether) {
  SetTimeLeft(GetParam().timeLeft);
  AdjustTime(door, GetParam().minutes);
  EXPECT_EQ(TimeLeft(), GetParam().timeLeftAfter);
  EXPECT_EQ(Elapsed(), 10 - GetParam().minutes);
  EXPECT_TRUE(timeLeftCalls.empty()) << "the clock used no minute";
}

INSTANTIATE_TEST_SUITE_P(Minutes, AdjustTimeTest,
                         ::testing::Values(AdjustCase{"GiveBackAtZero", 0, 1, 1},
                                           AdjustCase{"GiveFive", 10, 5, 15},
                                           AdjustCase{"TakeThree", 10, -3, 7},
                                           AdjustCase{"TakeBelowZero", 2, -3, 65535},
                                           AdjustCase{"Nothing", 10, 0, 10}),
                         [](const ::testing::TestParamInfo<AdjustCase>& rowInfo) { return rowInfo.param.name; });

// Each step runs the watch, so a minute due on the clock is used meanwhile.
TEST_F(WatchTest, AdjustTimeRunsTheWatch) {
  vs.clock.AdvanceTicks(1092);
  AdjustTime(door, 2);
  EXPECT_EQ(TimeLeft(), 61);
  EXPECT_EQ(timeLeftCalls, std::vector<int>{60});
}

// The carrier, by mode: only a remote call has one to lose, and a hang-up
// signal counts as losing it.
struct CarrierCase {
  const char* name;
  bool localMode;
  bool carrier;
  bool hangUpSignal;
  bool ends;
};
void PrintTo(const CarrierCase& c, std::ostream* os) { *os << c.name; }

class CarrierTest : public ControlTest, public ::testing::WithParamInterface<CarrierCase> {
 protected:
  CarrierTest() : ControlTest(GetParam().localMode ? RemoteCall().LocalCall() : RemoteCall()) {}
};

TEST_P(CarrierTest, EndsTheCallOnlyWhenTheCallerHasGone) {
  vs.link.SetCarrier(GetParam().carrier);
  vs.process.SetHangUpSignalled(GetParam().hangUpSignal);
  if (GetParam().ends) {
    EXPECT_EQ(EndsWith([&] { TimeWatch(door); }), 0);
    EXPECT_TRUE(Logged("Carrier lost."));
  } else {
    EXPECT_NO_THROW(TimeWatch(door));
    EXPECT_FALSE(Logged("Carrier lost."));
  }
  if (GetParam().localMode) {
    EXPECT_EQ(vs.link.StatusPolls(), 0) << "no carrier test in local mode";
  }
}

INSTANTIATE_TEST_SUITE_P(Line, CarrierTest,
                         ::testing::Values(CarrierCase{"RemoteWithCarrier", false, true, false, false},
                                           CarrierCase{"RemoteCarrierLost", false, false, false, true},
                                           CarrierCase{"RemoteHangUpSignal", false, true, true, true},
                                           CarrierCase{"LocalWithoutCarrier", true, false, false, false}),
                         [](const ::testing::TestParamInfo<CarrierCase>& rowInfo) { return rowInfo.param.name; });

// DefaultTimeLeftHook: warnings at 3, 2 and 1 minutes, the end text at 0.
struct TimeLeftCase {
  std::uint16_t minutes;
  const char* sent;
};
void PrintTo(const TimeLeftCase& c, std::ostream* os) { *os << c.minutes << " minutes left"; }

class DefaultTimeLeftHookTest : public ControlTest, public ::testing::WithParamInterface<TimeLeftCase> {};

TEST_P(DefaultTimeLeftHookTest, WritesItsLine) {
  DefaultTimeLeftHook(door, GetParam().minutes);
  EXPECT_EQ(Sent(), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(
    Minutes, DefaultTimeLeftHookTest,
    ::testing::Values(TimeLeftCase{3, "WARNING -- Time remaining: 3 minutes!\a\r\n"},
                      TimeLeftCase{2, "WARNING -- Time remaining: 2 minutes!\a\r\n"},
                      TimeLeftCase{1, "WARNING -- Time remaining: 1 minutes!\a\r\n"},
                      TimeLeftCase{0, "Sorry, daily time limit exceeded -- call back tomorrow.\r\n"},
                      TimeLeftCase{4, ""}, TimeLeftCase{65535, ""}));

// Status page 1: the time left in the status colour, the wants-chat marker
// blinking in the alert colour, written only when either has changed.
class StatusRefreshTest : public WatchTest {
 protected:
  explicit StatusRefreshTest(StartedDoorBuilder options = RemoteCall())
      : WatchTest(options.StatusColours(14, 1, 15, 4)) {
    vs.console.SetTextAttr(0x02);
  }
  static constexpr std::uint8_t kStatus = 0x1E, kAlertBlinking = 0xCF;
};

// The caller asked the BBS for a chat before the door began.
class WantsChatRefreshTest : public StatusRefreshTest {
 protected:
  WantsChatRefreshTest()
      : StatusRefreshTest(RemoteCall().CallerRecord([](ExitInfoRecord& x) { x.set(exitinfo::wantChat, true); })) {}
};

TEST_F(WantsChatRefreshTest, PageOneShowsTimeLeftAndWantsChat) {
  SetPage(1);
  TimeWatch(door);
  EXPECT_EQ(RowText(22, 24, 10), "60 mins   ");
  for (int column = 22; column < 32; ++column) EXPECT_EQ(AttrAt(column, 24), kStatus);
  EXPECT_EQ(RowText(56, 24, 12), "[WANTS CHAT]");
  EXPECT_EQ(AttrAt(56, 24), kAlertBlinking);
  EXPECT_EQ(vs.console.TextAttr(), 0x02) << "the door's attribute is put back";
  EXPECT_EQ(Sent(), "") << "the caller sees none of it";

  // Cleared, the flag leaves its marker to the next full drawing.
  ClearWantsChat(door);
  SetTimeLeft(100);
  TimeWatch(door);
  EXPECT_EQ(RowText(22, 24, 10), "100 mins  ");
  EXPECT_EQ(RowText(56, 24, 12), "[WANTS CHAT]");
  EXPECT_FALSE(door.watch.shownWantChat);
  EXPECT_EQ(door.watch.shownTimeLeft, 100);
}

TEST_F(StatusRefreshTest, PageOneUnchangedIsNotRewritten) {
  SetPage(1);
  TimeWatch(door);
  vs.console.screen().at(22, 24).ch = '#';
  TimeWatch(door);
  EXPECT_EQ(vs.console.screen().at(22, 24).ch, '#');
  vs.clock.AdvanceTicks(1092);
  TimeWatch(door);
  EXPECT_EQ(RowText(22, 24, 10), "59 mins   ");
}

// Page 4's clock: redrawn once more than a minute of ticks has passed since
// it was last drawn, or the count has gone back past midnight.
TEST_F(StatusRefreshTest, PageFourClockOncePerMinute) {
  SetPage(4);
  door.watch.clockShownAt = vs.clock.Ticks();  // as the page's drawing left it
  vs.clock.AdvanceTicks(1092);
  TimeWatch(door);
  EXPECT_EQ(RowText(67, 23, 12), std::string(12, ' ')) << "a minute exactly is not more";
  vs.clock.AdvanceTicks(1);
  TimeWatch(door);
  EXPECT_EQ(RowText(67, 23, 12), "[Time:12:01]");
  EXPECT_EQ(AttrAt(67, 23), kStatus);
  EXPECT_EQ(AttrAt(78, 23), kStatus);
  EXPECT_EQ(door.watch.clockShownAt, vs.clock.Ticks());
  EXPECT_EQ(vs.console.TextAttr(), 0x02);
  vs.console.screen().at(67, 23).ch = '#';
  vs.clock.AdvanceTicks(1000);
  TimeWatch(door);
  EXPECT_EQ(vs.console.screen().at(67, 23).ch, '#');
}

TEST_F(StatusRefreshTest, PageFourClockRedrawnPastMidnight) {
  SetPage(4);
  vs.clock.SetTicks(BiosClock::kTicksPerDay - 3);
  TimeWatch(door);
  vs.console.screen().at(67, 23).ch = '#';
  vs.clock.AdvanceTicks(5);
  TimeWatch(door);
  EXPECT_EQ(vs.console.screen().at(67, 23).ch, '[');
}

TEST_F(StatusRefreshTest, OtherPagesAreLeftAlone) {
  const Screen before = vs.console.screen();
  for (std::uint8_t page : std::initializer_list<std::uint8_t>{2, 3, 5, 9, 10}) {
    SetPage(page);
    vs.clock.AdvanceTicks(2000);
    TimeWatch(door);
  }
  EXPECT_EQ(vs.console.screen(), before);
}

}  // namespace
}  // namespace control_test
