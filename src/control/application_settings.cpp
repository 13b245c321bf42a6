// The application's settings of the control layer.
#include "control/application_settings.h"

#include "control/door_control.h"

void SetKeyHook(DoorControl& door, std::uint8_t code, Hook hook) {
  if (code < KeyInputState::kKeyHookCount) door.keys.keyHooks[code] = hook;
}

void EnableHotKeys(DoorControl& door) { door.keys.hotKeysEnabled = true; }

void DisableHotKeys(DoorControl& door) { door.keys.hotKeysEnabled = false; }

void FreezeStatusLine(DoorControl& door) { door.watch.statusFrozen = true; }
