// SysopQuitHook: the backquote codes in the parting line colour its parts.
#include "lifecycle/sysop_quit.h"

#include "lifecycle/door.h"
#include "control/door_control.h"
#include "control/key_input.h"
#include "term/door_output.h"
#include "term/screen_control.h"
#include "util/unwind_to_exit.h"

namespace {
constexpr std::uint8_t kRed = 4;
constexpr std::uint16_t kPartingPauseMs = 1000;
}  // namespace

void SysopQuitHook(DoorControl& door) {
  ClearScreen(door);
  SetForeground(door, kRed);
  DoorWriteLine(door, "`f9:\xfe `f15:This Door Has Been Quit By Your Sysop `f2::`f10:)");
  DoorDelay(door, kPartingPauseMs);
  EndDoor(0);
}
