// The time and carrier watch. Status-line rows and columns count from 0.
#include "control/time_watch.h"

#include "control/activity_log.h"
#include "control/direct_write.h"
#include "control/status_line.h"
#include "door/clock_text.h"
#include "door/door.h"
#include "term/caller_line.h"
#include "term/door_output.h"
#include "text/language.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

namespace {
constexpr std::uint8_t kBlink = 0x80;
constexpr std::uint8_t kTimeLeftColumn = 22, kWantsChatColumn = 56, kClockColumn = 67;
constexpr int kTextTimeUp = 64, kTextTimeWarning = 65, kTextMinutes = 40;
constexpr char kBell = '\x07';

bool CallerGone(Door& door) {
  // A hang-up signal is the line telling us the same as a dropped carrier.
  return !CarrierPresent(door) || door.platform.process.HangUpSignalled();
}

void UseMinute(Door& door) {
  DoorState& s = door.state;
  s.minuteTicks = static_cast<std::uint16_t>(s.minuteTicks - kTicksPerMinute);
  const auto left = static_cast<std::uint16_t>(s.exitInfo.get(exitinfo::timeLimit) - 1);
  s.exitInfo.set(exitinfo::timeLimit, left);
  s.exitInfo.set(exitinfo::user::elapsed,
                 static_cast<std::int16_t>(s.exitInfo.get(exitinfo::user::elapsed) + 1));
  if (s.timeLeftHook != nullptr) s.timeLeftHook(door, left);
  const std::uint8_t page = s.exitInfo.get(exitinfo::statusLine);
  ShowStatusPageIfInstalled(door, static_cast<std::uint8_t>(page + kForcedRedraw));
  if (left == 0 || left > kHighestTimeLeft) EndDoor(0);
}

// The watch has counted ticks at least once: until then it has no count
// to reckon a deadline from (its first run only notes the count).
bool WatchCounting(const DoorState& s) { return s.lastTick > 0; }

// The tick at which the caller's next minute is used up.
std::int32_t MinuteUsedAt(const DoorState& s) { return s.lastTick + kTicksPerMinute - s.minuteTicks; }

// The tick from which page 4's clock is stale: more than a minute after it
// was last drawn.
std::int32_t ClockStaleFrom(const DoorState& s) { return s.clockShownAt + kTicksPerMinute + 1; }

bool RefreshDue(const Door& door, std::int32_t now) {
  const DoorState& s = door.state;
  switch (s.exitInfo.get(exitinfo::statusLine)) {
    case 1:
      return s.exitInfo.get(exitinfo::timeLimit) != s.shownTimeLeft ||
             s.exitInfo.get(exitinfo::wantChat) != s.shownWantChat;
    case 4:
      return now < s.clockShownAt || now >= ClockStaleFrom(s);
    default:
      return false;
  }
}

// Page 1's time left and wants-chat marker. A cleared flag leaves the marker
// until the page's next full drawing.
void RefreshTimeLeft(Door& door) {
  DoorState& s = door.state;
  Console& console = door.platform.console;
  const std::uint16_t left = s.exitInfo.get(exitinfo::timeLimit);
  const bool wantChat = s.exitInfo.get(exitinfo::wantChat);
  DirectWrite(console, kTimeLeftColumn, kStatusRow2, PadRightSpaces(NumberText(left) + " mins ", 10));
  console.SetTextAttr(AlertColour(door) | kBlink);
  if (wantChat) DirectWrite(console, kWantsChatColumn, kStatusRow2, "[WANTS CHAT]");
  s.shownTimeLeft = left;
  s.shownWantChat = wantChat;
}

void RefreshClock(Door& door, std::int32_t now) {
  door.state.clockShownAt = now;
  DirectWrite(door.platform.console, kClockColumn, kStatusRow1,
              "[Time:" + TimeText(door.platform.clock, false, false) + "]");
}

// Straight into the local screen's cells: the caller sees nothing of it and
// the cursor stays where the door's output left it.
void RefreshStatusLine(Door& door) {
  const std::int32_t now = door.state.lastTick;
  if (!RefreshDue(door, now)) return;
  Console& console = door.platform.console;
  const std::uint8_t attr = console.TextAttr();
  console.SetTextAttr(StatusColour(door));
  if (door.state.exitInfo.get(exitinfo::statusLine) == 1) {
    RefreshTimeLeft(door);
  } else {
    RefreshClock(door, now);
  }
  console.SetTextAttr(attr);
}
}  // namespace

std::optional<std::chrono::nanoseconds> CallersMinuteDueIn(Door& door) {
  const DoorState& s = door.state;
  if (!WatchCounting(s) || s.timeFrozen) return std::nullopt;
  return door.platform.clock.UntilTick(MinuteUsedAt(s));
}

std::optional<std::chrono::nanoseconds> StatusClockDueIn(Door& door) {
  const DoorState& s = door.state;
  if (!WatchCounting(s) || s.exitInfo.get(exitinfo::statusLine) != 4) return std::nullopt;
  return door.platform.clock.UntilTick(ClockStaleFrom(s));
}

void ShowStatusPageIfInstalled(Door& door, std::uint8_t page) {
  if (door.state.statusPageHook != nullptr) door.state.statusPageHook(door, page);
}

void CountTicks(Door& door) {
  DoorState& s = door.state;
  const std::int32_t now = door.platform.clock.Ticks();
  if (now > s.lastTick && s.lastTick > 0) {
    // Unsigned arithmetic: the difference is taken to 16 bits anyway.
    const auto d = static_cast<std::uint16_t>(static_cast<std::uint32_t>(now) -
                                              static_cast<std::uint32_t>(s.lastTick));
    if (s.inactivityCounting) s.idleTicks = static_cast<std::uint16_t>(s.idleTicks + d);
    if (!s.timeFrozen) s.minuteTicks = static_cast<std::uint16_t>(s.minuteTicks + d);
  }
  s.lastTick = now;
}

void TimeWatch(Door& door) {
  DoorState& s = door.state;
  CountTicks(door);
  if (!s.localMode && CallerGone(door)) {
    WriteLogLine(door, "Carrier lost.");
    EndDoor(0);
  }
  while (s.minuteTicks >= kTicksPerMinute) UseMinute(door);
  RefreshStatusLine(door);
}

void AdjustTime(Door& door, std::int16_t minutes) {
  ExitInfoRecord& x = door.state.exitInfo;
  while (minutes != 0) {
    const int step = minutes < 0 ? -1 : 1;
    x.set(exitinfo::user::elapsed, static_cast<std::int16_t>(x.get(exitinfo::user::elapsed) - step));
    x.set(exitinfo::timeLimit, static_cast<std::uint16_t>(x.get(exitinfo::timeLimit) + step));
    minutes = static_cast<std::int16_t>(minutes - step);
    TimeWatch(door);
  }
}

void DefaultTimeLeftHook(Door& door, std::uint16_t minutesLeft) {
  if (minutesLeft >= 1 && minutesLeft <= 3) {
    const Text warning = GetText(door, kTextTimeWarning) + " " + NumberText(minutesLeft) + " " +
                         GetText(door, kTextMinutes) + "!" + Text::OfChar(kBell);
    DoorWriteLine(door, warning.view());
  } else if (minutesLeft == 0) {
    DoorWriteLine(door, GetText(door, kTextTimeUp).view());
    WaitOutputDrained(door);
  }
}
