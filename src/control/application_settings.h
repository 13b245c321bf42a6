// What the application may change in the control layer between StartDoor
// and its first screen, and at any time after: its own routines for the
// sysop's local keys, whether those hot keys run at all, and whether the
// status line stays as it is. The door's interface gives the application
// these; the fields behind them stay the control layer's.
#pragma once

#include <cstdint>

#include "control/control_state.h"

class DoorControl;

// The routine a local extended key (its code, the second byte) runs as a
// hot key; kNoHook leaves the key to the application as a plain key. A code
// beyond the table has no routine and is left alone.
void SetKeyHook(DoorControl& door, std::uint8_t code, Hook hook);
// With hot keys off every local key reaches the application; the key
// routines run again once they are back on.
void EnableHotKeys(DoorControl& door);
void DisableHotKeys(DoorControl& door);
// The status line stays as it is: the function keys no longer switch its
// page, and the sysop's keys that draw on it (security, paging) do nothing.
void FreezeStatusLine(DoorControl& door);

// The same settings as they stand, for whoever acts on a local key: the
// routine a code runs (kNoHook for none, and for a code beyond the table),
// whether hot keys run, whether the status line is frozen.
Hook KeyHook(const DoorControl& door, std::uint8_t code);
bool HotKeysEnabled(const DoorControl& door);
bool StatusLineFrozen(const DoorControl& door);
