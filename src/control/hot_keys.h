// The sysop's hot keys: the routines the kit puts into keyHooks by default,
// indexed by the extended key code (the second byte of a two-byte local key).
#pragma once

class Door;

// End the door with exit code 0; the exit handler writes the record back.
void QuitKey(Door& door);
// The other default routines; each arrives with the part of the kit it needs
// (paging, security limits, the output device, the watch, external programs)
// and is then entered in the default table in hot_keys.cpp.
void PagingKey(Door& door);
void SecurityKey(Door& door);
void NoiseKey(Door& door);
void HangUpKey(Door& door);
void ShellKey(Door& door);
void LockOutKey(Door& door);
void NextOnKey(Door& door);
void MoreTimeKey(Door& door);
void LessTimeKey(Door& door);
// Sysop function-key command n (1 to 10) of the configuration, on Alt-F<n>.
void SysopCommandKey(Door& door, int n);

// Puts the default routines into keyHooks; entries without one stay empty.
void InstallDefaultKeyHooks(Door& door);
