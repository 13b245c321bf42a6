// The application's settings of the control layer.
#include "control/application_settings.h"

#include "control/door_control.h"

void SetKeyHook(DoorControl& door, std::uint8_t code, Hook hook) {
  if (code < KeyInputState::kKeyHookCount) door.keys.keyHooks[code] = hook;
}

void EnableHotKeys(DoorControl& door) { door.keys.hotKeysEnabled = true; }

// Only the flag changes; the hooks stay in the table, so turning hot keys on again needs no new
// SetKeyHook.
void DisableHotKeys(DoorControl& door) { door.keys.hotKeysEnabled = false; }

void FreezeStatusLine(DoorControl& door) { door.watch.statusFrozen = true; }

Hook KeyHook(const DoorControl& door, std::uint8_t code) {
  // Tests the code against the same bound as SetKeyHook before indexing, so no read goes past the
  // table.
  return code < KeyInputState::kKeyHookCount ? door.keys.keyHooks[code] : kNoHook;
}

bool HotKeysEnabled(const DoorControl& door) { return door.keys.hotKeysEnabled; }

bool StatusLineFrozen(const DoorControl& door) { return door.watch.statusFrozen; }
