// The named changes to the caller's record.
#include "call/exit_info_changes.h"

#include "call/door_call.h"

std::uint16_t UseCallersMinute(DoorCall& door) {
  ExitInfoRecord& x = door.call.exitInfo;
  // The subtraction is done in int and cut back to 16 bits: 1 gives 0, and 0 gives 65535.
  const auto left = static_cast<std::uint16_t>(x.get(exitinfo::timeLimit) - 1);
  x.set(exitinfo::timeLimit, left);
  x.set(exitinfo::user::elapsed, static_cast<std::int16_t>(x.get(exitinfo::user::elapsed) + 1));
  return left;
}

// The exact reverse of UseCallersMinute: 30 minutes left and 5 elapsed become 31 and 4, so the sum
// of the two stays 35.
void GiveCallerMinute(DoorCall& door) {
  ExitInfoRecord& x = door.call.exitInfo;
  x.set(exitinfo::user::elapsed, static_cast<std::int16_t>(x.get(exitinfo::user::elapsed) - 1));
  x.set(exitinfo::timeLimit, static_cast<std::uint16_t>(x.get(exitinfo::timeLimit) + 1));
}

// Replaces both limits outright and leaves elapsed alone, so a new minutesLeft changes the sum
// that the two minute functions above preserve.
void SetCallersLimits(DoorCall& door, std::uint16_t minutesLeft, std::uint16_t downloadLimit) {
  door.call.exitInfo.set(exitinfo::timeLimit, minutesLeft);
  door.call.exitInfo.set(exitinfo::downloadLimit, downloadLimit);
}

void SetCallersSecurity(DoorCall& door, std::uint16_t level) { door.call.exitInfo.set(exitinfo::user::security, level); }

// Flips whatever the record holds, so a second call undoes the first; a caller wanting a definite
// state must read the flag before.
void ToggleSysopNext(DoorCall& door) {
  door.call.exitInfo.set(exitinfo::sysopNext, !door.call.exitInfo.get(exitinfo::sysopNext));
}

void ClearWantsChat(DoorCall& door) { door.call.exitInfo.set(exitinfo::wantChat, false); }

void SetStatusPageShown(DoorCall& door, std::uint8_t page) { door.call.exitInfo.set(exitinfo::statusLine, page); }

void SetCallersLanguage(DoorCall& door, std::uint8_t language) {
  door.call.exitInfo.set(exitinfo::user::language, language);
}
