// The default hot-key table and the sysop's routines behind it: ending and
// hanging up the call, line noise, the sysop-next flag, a minute more or
// less, lock-out, the shell and the ten configured sysop commands. The
// shell saves the screen with positions counting from 1.
#include "control/hot_keys.h"

#include <array>
#include <cstdint>
#include <random>

#include "call/call_start.h"
#include "call/exit_info_changes.h"
#include "control/activity_log.h"
#include "control/run_command.h"
#include "control/security.h"
#include "control/status_line.h"
#include "control/sysop_paging_key.h"
#include "control/time_watch.h"
#include "control/door_control.h"
#include "term/caller_line.h"
#include "term/door_device.h"
#include "term/door_output.h"
#include "term/screen_area.h"
#include "term/screen_control.h"
#include "texts/language.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

namespace {
constexpr int kTextLockedOut = 37, kTextRunningCommand = 473;
constexpr int kNoiseCharacters = 51;

struct DefaultKeyHook {
  std::uint8_t extendedCode;
  Hook routine;
};

template <int N>
void SysopCommandKeyOf(DoorControl& door) {
  SysopCommandKey(door, N);
}

constexpr std::array kDefaultKeyHooks = {
    DefaultKeyHook{16, QuitKey},   // Alt-Q
    DefaultKeyHook{24, PagingKey}, // Alt-O
    DefaultKeyHook{31, SecurityKey},  // Alt-S
    DefaultKeyHook{34, NoiseKey},  // Alt-G
    DefaultKeyHook{35, HangUpKey}, // Alt-H
    DefaultKeyHook{36, ShellKey},  // Alt-J
    DefaultKeyHook{38, LockOutKey},   // Alt-L
    DefaultKeyHook{49, NextOnKey}, // Alt-N
    DefaultKeyHook{72, MoreTimeKey},  // Up
    DefaultKeyHook{80, LessTimeKey},  // Down
    DefaultKeyHook{104, SysopCommandKeyOf<1>}, DefaultKeyHook{105, SysopCommandKeyOf<2>},
    DefaultKeyHook{106, SysopCommandKeyOf<3>}, DefaultKeyHook{107, SysopCommandKeyOf<4>},
    DefaultKeyHook{108, SysopCommandKeyOf<5>}, DefaultKeyHook{109, SysopCommandKeyOf<6>},
    DefaultKeyHook{110, SysopCommandKeyOf<7>}, DefaultKeyHook{111, SysopCommandKeyOf<8>},
    DefaultKeyHook{112, SysopCommandKeyOf<9>}, DefaultKeyHook{113, SysopCommandKeyOf<10>},
};

// Characters the noise never holds: those the output device would act on
// (waiting for Enter, the caller's and the system's fields, clearing the
// screen, a pause, the end-of-file mark, the backquote codes), the AVATAR
// codes, which would take the caller's terminal out of text, and the flow
// control pair. 18h is left out as well: it opens an inline command, which
// would collect the door's next output and run it as a command line.
bool NoiseSkips(std::uint8_t c) {
  constexpr std::array<std::uint8_t, 12> kSkipped = {1, 6, 11, 12, 17, 19, 22, 23, 24, 25, 26, 96};
  for (std::uint8_t s : kSkipped)
    if (c == s) return true;
  return false;
}

// Mostly control characters: a value above 32 is drawn again, twice at most.
std::uint8_t NoiseCharacter(std::minstd_rand& random) {
  std::uniform_int_distribution<int> draw(0, 254);
  int c = draw(random);
  if (c > 32) c = draw(random);
  if (c > 32) c = draw(random);
  return static_cast<std::uint8_t>(c);
}

void RedrawPageOne(DoorControl& door, std::uint8_t page) {
  if (!door.watch.statusFrozen) ShowStatusPage(door, page);
}
}  // namespace

void QuitKey(DoorControl&) { EndDoor(0); }

void HangUpKey(DoorControl& door) {
  if (LocalCall(door)) EndDoor(0);
  // The carrier watch ends the call once the modem has dropped the line.
  SetDtr(door, false);
}

void NoiseKey(DoorControl& door) {
  std::minstd_rand random(static_cast<std::uint32_t>(door.platform.clock.Ticks()));
  for (int written = 0; written < kNoiseCharacters;) {
    const std::uint8_t c = NoiseCharacter(random);
    if (NoiseSkips(c)) continue;
    const char ch = static_cast<char>(c);
    DoorWrite(door, std::string_view(&ch, 1));
    ++written;
  }
}

void NextOnKey(DoorControl& door) {
  ToggleSysopNext(door);
  RedrawPageOne(door, 1 + kForcedRedraw);
}

void MoreTimeKey(DoorControl& door) {
  AdjustTime(door, 1);
  RedrawPageOne(door, 1);
}

void LessTimeKey(DoorControl& door) {
  door.watch.minuteTicks = kTicksPerMinute;
  RedrawPageOne(door, 1);
  TimeWatch(door);
}

void LockOutKey(DoorControl& door) {
  SetCallersSecurity(door, 0);
  if (!LocalCall(door)) PurgeOutput(door);
  SetStopKeys(door, "");
  DoorWrite(door, "`a255:`a7:");
  ClearScreen(door);
  if (door.controlAbove.DisplayFile("LockOut", "", Paging::None) != 0) {
    DoorWriteLine(door, GetText(door, kTextLockedOut).view());
  }
  WriteLogLine(door, "User disconnected after lockout message.");
  WaitOutputDrained(door);
  // A minute at a time; more than a signed 16-bit count can hold cannot be
  // left in any case, so the count is capped there.
  const std::uint16_t left = door.call.exitInfo.get(exitinfo::timeLimit);
  AdjustTime(door, static_cast<std::int16_t>(-static_cast<std::int32_t>(left > 0x7FFF ? 0x7FFF : left)));
  SetDtr(door, false);
  EndDoor(0);
}

void ShellKey(DoorControl& door) {
  DoorWrite(door, door.programs.shellEnterText.view());
  ScreenAreaBlock screen = SaveScreenArea(door, 1, 1, Screen::kColumns, Screen::kRows);
  ShowStatusPage(door, kNoStatusPage);
  door.platform.console.ClrScr();
  RunCommand(door, door.call.bbsConfig.get(config::swapForShell) ? "*C*M" : "*C");
  RestoreScreenArea(door, std::move(screen));
  DoorWrite(door, door.programs.shellLeaveText.view());
}

void SysopCommandKey(DoorControl& door, int n) {
  const Text command = Trim(door.call.bbsConfig.get(config::sysopCommand(n)));
  if (command.empty() || command[0] == '?') return;
  if (command[0] == '#') {
    door.controlAbove.DisplayFile(command.substr(1), "sS", Paging::ByPage);
    return;
  }
  ClearScreen(door);
  DoorWriteLine(door, GetText(door, kTextRunningCommand).view());
  RunCommand(door, command);
}

void InstallDefaultKeyHooks(DoorControl& door) {
  for (const DefaultKeyHook& entry : kDefaultKeyHooks) door.keys.keyHooks[entry.extendedCode] = entry.routine;
}
