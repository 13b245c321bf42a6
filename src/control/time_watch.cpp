// The time and carrier watch. Status-line rows and columns count from 0.
#include "control/time_watch.h"

#include "call/call_start.h"
#include "call/exit_info_changes.h"
#include "control/activity_log.h"
#include "control/direct_write.h"
#include "control/status_line.h"
#include "call/clock_text.h"
#include "control/door_control.h"
#include "term/caller_line.h"
#include "term/door_output.h"
#include "texts/language.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

namespace {
constexpr std::uint8_t kBlink = 0x80;
constexpr std::uint8_t kTimeLeftColumn = 22, kWantsChatColumn = 56, kClockColumn = 67;
constexpr int kTextTimeUp = 64, kTextTimeWarning = 65, kTextMinutes = 40;
constexpr char kBell = '\x07';

bool CallerGone(DoorControl& door) {
  // A hang-up signal is the line telling us the same as a dropped carrier.
  return !CarrierPresent(door) || door.platform.process.HangUpSignalled();
}

void UseMinute(DoorControl& door) {
  door.watch.minuteTicks = static_cast<std::uint16_t>(door.watch.minuteTicks - kTicksPerMinute);
  const std::uint16_t left = UseCallersMinute(door);
  if (door.watch.timeLeftHook != nullptr) door.watch.timeLeftHook(door, left);
  const std::uint8_t page = door.call.exitInfo.get(exitinfo::statusLine);
  ShowStatusPageIfInstalled(door, static_cast<std::uint8_t>(page + kForcedRedraw));
  if (left == 0 || left > kHighestTimeLeft) EndDoor(0);
}

// The watch has counted ticks at least once: until then it has no count
// to reckon a deadline from (its first run only notes the count).
bool WatchCounting(const WatchState& s) { return s.lastTick > 0; }

// The tick at which the caller's next minute is used up.
std::int32_t MinuteUsedAt(const WatchState& s) { return s.lastTick + kTicksPerMinute - s.minuteTicks; }

// The tick from which page 4's clock is stale: more than a minute after it
// was last drawn.
std::int32_t ClockStaleFrom(const WatchState& s) { return s.clockShownAt + kTicksPerMinute + 1; }

bool RefreshDue(const DoorControl& door, std::int32_t now) {
  switch (door.call.exitInfo.get(exitinfo::statusLine)) {
    case 1:
      return door.call.exitInfo.get(exitinfo::timeLimit) != door.watch.shownTimeLeft ||
             door.call.exitInfo.get(exitinfo::wantChat) != door.watch.shownWantChat;
    case 4:
      return now < door.watch.clockShownAt || now >= ClockStaleFrom(door.watch);
    default:
      return false;
  }
}

// Page 1's time left and wants-chat marker. A cleared flag leaves the marker
// until the page's next full drawing.
void RefreshTimeLeft(DoorControl& door) {
  Console& console = door.platform.console;
  const std::uint16_t left = door.call.exitInfo.get(exitinfo::timeLimit);
  const bool wantChat = door.call.exitInfo.get(exitinfo::wantChat);
  DirectWrite(console, kTimeLeftColumn, kStatusRow2, PadRightSpaces(NumberText(left) + " mins ", 10));
  console.SetTextAttr(AlertColour(door) | kBlink);
  if (wantChat) DirectWrite(console, kWantsChatColumn, kStatusRow2, "[WANTS CHAT]");
  door.watch.shownTimeLeft = left;
  door.watch.shownWantChat = wantChat;
}

void RefreshClock(DoorControl& door, std::int32_t now) {
  door.watch.clockShownAt = now;
  DirectWrite(door.platform.console, kClockColumn, kStatusRow1,
              "[Time:" + TimeText(door.platform.clock, false, false) + "]");
}

// Straight into the local screen's cells: the caller sees nothing of it and
// the cursor stays where the door's output left it.
void RefreshStatusLine(DoorControl& door) {
  const std::int32_t now = door.watch.lastTick;
  if (!RefreshDue(door, now)) return;
  Console& console = door.platform.console;
  const std::uint8_t attr = console.TextAttr();
  console.SetTextAttr(StatusColour(door));
  if (door.call.exitInfo.get(exitinfo::statusLine) == 1) {
    RefreshTimeLeft(door);
  } else {
    RefreshClock(door, now);
  }
  console.SetTextAttr(attr);
}
}  // namespace

std::optional<std::chrono::nanoseconds> CallersMinuteDueIn(DoorControl& door) {
  if (!WatchCounting(door.watch) || door.watch.timeFrozen) return std::nullopt;
  return door.platform.clock.UntilTick(MinuteUsedAt(door.watch));
}

std::optional<std::chrono::nanoseconds> StatusClockDueIn(DoorControl& door) {
  if (!WatchCounting(door.watch) || door.call.exitInfo.get(exitinfo::statusLine) != 4) return std::nullopt;
  return door.platform.clock.UntilTick(ClockStaleFrom(door.watch));
}

void ShowStatusPageIfInstalled(DoorControl& door, std::uint8_t page) {
  if (door.watch.statusPageHook != nullptr) door.watch.statusPageHook(door, page);
}

void CountTicks(DoorControl& door) {
  const std::int32_t now = door.platform.clock.Ticks();
  if (now > door.watch.lastTick && door.watch.lastTick > 0) {
    // Unsigned arithmetic: the difference is taken to 16 bits anyway.
    const auto d = static_cast<std::uint16_t>(static_cast<std::uint32_t>(now) -
                                              static_cast<std::uint32_t>(door.watch.lastTick));
    if (door.keys.inactivityCounting) door.keys.idleTicks = static_cast<std::uint16_t>(door.keys.idleTicks + d);
    if (!door.watch.timeFrozen) door.watch.minuteTicks = static_cast<std::uint16_t>(door.watch.minuteTicks + d);
  }
  door.watch.lastTick = now;
}

void FreezeCallersTime(DoorControl& door, bool frozen) { door.watch.timeFrozen = frozen; }

void TimeWatch(DoorControl& door) {
  CountTicks(door);
  if (!LocalCall(door) && CallerGone(door)) {
    WriteLogLine(door, "Carrier lost.");
    EndDoor(0);
  }
  while (door.watch.minuteTicks >= kTicksPerMinute) UseMinute(door);
  RefreshStatusLine(door);
}

void AdjustTime(DoorControl& door, std::int16_t minutes) {
  while (minutes != 0) {
    const int step = minutes < 0 ? -1 : 1;
    if (step < 0) {
      UseCallersMinute(door);
    } else {
      GiveCallerMinute(door);
    }
    minutes = static_cast<std::int16_t>(minutes - step);
    TimeWatch(door);
  }
}

void DefaultTimeLeftHook(DoorControl& door, std::uint16_t minutesLeft) {
  if (minutesLeft >= 1 && minutesLeft <= 3) {
    const Text warning = GetText(door, kTextTimeWarning) + " " + NumberText(minutesLeft) + " " +
                         GetText(door, kTextMinutes) + "!" + Text::OfChar(kBell);
    DoorWriteLine(door, warning.view());
  } else if (minutesLeft == 0) {
    DoorWriteLine(door, GetText(door, kTextTimeUp).view());
    WaitOutputDrained(door);
  }
}
