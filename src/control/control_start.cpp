// The control layer's defaults as the kit and the call start.
#include "control/control_start.h"

#include "control/door_control.h"
#include "control/hot_keys.h"
#include "control/key_input.h"
#include "control/status_line.h"
#include "control/time_watch.h"
#include "texts/language.h"

namespace {
constexpr int kShellEnterText = 72, kShellLeaveText = 73;

Text FramedText(DoorControl& door, int number) { return "\r\n" + GetText(door, number) + "\r\n"; }
}  // namespace

void InitialiseControl(DoorControl& door) {
  door.keys.keyHooks.fill(kNoHook);
  door.keys.hotKeysEnabled = true;
  door.keys.inactivityCounting = true;
  InstallDefaultKeyHooks(door);
  door.watch.statusPageHook = ShowStatusPage;
  door.watch.timeFrozen = false;
  door.programs.swapRunHook = kNoHook;
}

void ResetControlForStart(DoorControl& door) { door.watch.statusFrozen = false; }

void TakeShellTexts(DoorControl& door) {
  door.programs.shellEnterText = FramedText(door, kShellEnterText);
  door.programs.shellLeaveText = FramedText(door, kShellLeaveText);
}

void InstallDefaultWatchHooks(DoorControl& door) {
  door.watch.timeLeftHook = DefaultTimeLeftHook;
  door.keys.inactivityHook = DefaultInactivityHook;
}
