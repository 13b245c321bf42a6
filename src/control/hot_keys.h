// The sysop's hot keys: the routines the kit puts into keyHooks by default,
// indexed by the extended key code (the second byte of a two-byte local key).
#pragma once

class DoorControl;

// End the door with exit code 0; the exit handler writes the record back.
void QuitKey(DoorControl& door);
// The other default routines, entered in the default table in hot_keys.cpp
// with Alt-O's PagingKey (sysop_paging_key.h) and Alt-S's SecurityKey
// (security.h), which live beside the paging mode and the security limits.
void NoiseKey(DoorControl& door);
void HangUpKey(DoorControl& door);
void ShellKey(DoorControl& door);
void LockOutKey(DoorControl& door);
void NextOnKey(DoorControl& door);
void MoreTimeKey(DoorControl& door);
void LessTimeKey(DoorControl& door);
// Sysop function-key command n (1 to 10) of the configuration, on Alt-F<n>.
void SysopCommandKey(DoorControl& door, int n);

// Puts the default routines into keyHooks; entries without one stay empty.
void InstallDefaultKeyHooks(DoorControl& door);
