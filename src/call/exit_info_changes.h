// What the layers above change in the caller's record while the call runs.
// The record goes back to the BBS at the end, so each change is a named
// operation of the record's own layer: the watch's minutes, the sysop's
// security and time keys, the status page in use, the language chosen.
#pragma once

#include <cstdint>

class DoorCall;

// A minute of the call used: one less left, one more used today. Returns
// the minutes left (0, or a count wrapped past 0, when the time is up).
std::uint16_t UseCallersMinute(DoorCall& door);
// A minute given back: one more left, one less used today.
void GiveCallerMinute(DoorCall& door);
// The time and download limits a security level's limits give the caller.
void SetCallersLimits(DoorCall& door, std::uint16_t minutesLeft, std::uint16_t downloadLimit);
void SetCallersSecurity(DoorCall& door, std::uint16_t level);
// The sysop's "next on" flag turned over.
void ToggleSysopNext(DoorCall& door);
// The caller's wish to chat taken as answered.
void ClearWantsChat(DoorCall& door);
// The status-line page on the screen (1 to 10), which the BBS keeps for
// the caller's next door.
void SetStatusPageShown(DoorCall& door, std::uint8_t page);
// The language the caller's texts come in, by its number in LANGUAGE.RA.
void SetCallersLanguage(DoorCall& door, std::uint8_t language);
