// The DOOR32.SYS detector: entry 1 of the BBS detector table, tried when no
// Remote Access installation is found. A DOOR32.SYS in the start directory
// (or the one --drop-file names) that names a caller makes the call one of a
// DOOR32.SYS BBS: the caller's record is filled from it, the kit's defaults
// stand for everything CONFIG.RA would have given, and the drop file's line
// is offered to the platform.
#pragma once

#include <cstddef>

class Door;

inline constexpr std::size_t kDoor32DetectorEntry = 1;

// Puts the detector into the table as entry 1 and makes detectorCount 1, so
// Remote Access is still tried first. Its exit routine is empty: DOOR32.SYS
// has no write-back, and the exit handler writes EXITINFO.BBS back only for
// Remote Access.
void RegisterDoor32Detector(Door& door);

// The detect function: true, with the record and the kit's state filled,
// when the start directory holds a DOOR32.SYS that names a caller.
bool DetectDoor32(Door& door);
