// Key input from the sysop's keyboard and the caller, merged; every wait of
// the door is a loop over PollKeys. An extended key is NUL and its code.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "util/text.h"

class DoorControl;

bool PollKeys(DoorControl& door);
std::uint8_t GetKey(DoorControl& door);
void FlushKeys(DoorControl& door);
std::uint8_t GetKeyFrom(DoorControl& door, const Text& keys);
void DoorDelay(DoorControl& door, std::uint16_t milliseconds);
// DoorDelay that ends as soon as a key waits, which it leaves waiting: true
// when one does. A screen that animates while it waits for a key acts on the
// key when it comes rather than at the end of the step.
bool DelayUntilKey(DoorControl& door, std::uint16_t milliseconds);
bool DefaultInactivityHook(DoorControl& door, std::uint16_t idleMinutes);

// When the poll next has something to do by itself, from now (nothing: not
// its to do), each beside the rule it acts on, for the door's one wait:
// the next idle minute (the inactivity hook's), once the watch counts and
// while idle time is counted for a hook;
std::optional<std::chrono::nanoseconds> InactivityDueIn(DoorControl& door);
// an unfinished caller key sequence taken as it stands;
std::optional<std::chrono::nanoseconds> CallerSequenceDueIn(DoorControl& door);
// and the end of the DoorDelay that sleeps towards it (only that delay's
// own wait keeps it: a wait nested in its poll does not).
std::optional<std::chrono::nanoseconds> DelayEndDueIn(DoorControl& door);
