// Finding the BBS: CONFIG.RA in the start directory or in the directory the
// environment variable RA names, its configuration image and MODEM.RA's.
#pragma once

#include "util/text.h"

class Door;

// Sets bbsKind, bbsDir and the configuration images; ends the door (exit
// code 0) with a message when no compatible BBS is found, and tells the
// sysop where it looked.
void DetectBbs(Door& door);
// Whether fileName is in the start directory (the current one, unless
// --drop-file named another), or in the directory named by the environment
// variable envName. Any directory entry counts.
bool FileExistsHere(Door& door, const Text& fileName, const Text& envName);
// Reads CONFIG.RA (start directory first, then bbsDir) and, when its version
// is new enough, MODEM.RA; a missing file gives a message and a zero image.
void ReadBbsConfig(Door& door);
