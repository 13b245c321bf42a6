// The time and carrier watch: turns the PC timer's ticks into minutes used by
// the caller, ends the call when the time is used up or the caller has gone,
// and keeps the time left and the clock on the sysop's status line current.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "util/timer_ticks.h"

class DoorControl;

// Adds the ticks since the previous call to the idle and minute counts. The
// first call, and a call after the count went back, only records the count.
void CountTicks(DoorControl& door);
// Counts ticks, checks the carrier, uses up whole minutes and refreshes the
// status line. Ends the door on carrier loss or when no time is left.
void TimeWatch(DoorControl& door);
// When the watch next has something to do, from now (nothing: not its to
// do). Each is the rule TimeWatch acts on, asked ahead of time by the door's
// one wait; before the watch has first counted, neither is kept.
// The caller's next minute used up; none while the caller's time stands still.
std::optional<std::chrono::nanoseconds> CallersMinuteDueIn(DoorControl& door);
// The clock on status-line page 4 redrawn; none on the other pages.
std::optional<std::chrono::nanoseconds> StatusClockDueIn(DoorControl& door);
// Stops the caller's minutes (frozen) or lets them run again, as while an
// external program runs: the ticks that pass meanwhile are no minutes used,
// and nothing waits for the caller's time to run out.
void FreezeCallersTime(DoorControl& door, bool frozen);
// Gives the caller n minutes (n > 0) or takes -n away, a minute at a time,
// with a watch after each. Taking time never ends the door by itself.
void AdjustTime(DoorControl& door, std::int16_t minutes);
// Warns at 3, 2 and 1 minutes left; at 0 says why the call ends.
void DefaultTimeLeftHook(DoorControl& door, std::uint16_t minutesLeft);

// Draws status-line page p through the door's status-line hook, if any
// (11 to 20: page p - 10, redrawn even when it is the page in use).
void ShowStatusPageIfInstalled(DoorControl& door, std::uint8_t page);
