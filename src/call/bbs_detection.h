// Finding the BBS that started the call, as far as the call's record goes:
// CONFIG.RA in the start directory or in the directory the environment
// variable RA names, its configuration image and MODEM.RA's, and the
// further detectors' turn in order. Which further detectors there are, and
// what each reads, is the start-up's table; what they found goes into the
// record here.
#pragma once

#include <cstdint>
#include <functional>

#include "call/call_record.h"
#include "util/text.h"

class DoorCall;

// Whether fileName is in the start directory (the current one, unless
// --drop-file named another), or in the directory named by the environment
// variable envName. Any directory entry counts.
bool FileExistsHere(DoorCall& door, const Text& fileName, const Text& envName);
// Reads CONFIG.RA (start directory first, then bbsDir) and, when its version
// is new enough, MODEM.RA; a missing file gives a message and a zero image.
// An older CONFIG.RA leaves the call without a BBS.
void ReadBbsConfig(DoorCall& door);
// No BBS yet, then Remote Access's own files: CONFIG.RA found (unless
// --drop-file named a DOOR32.SYS, the BBS's word on this call) makes the
// call Remote Access's, with bbsDir and the configuration images read.
void FindRemoteAccess(DoorCall& door);
// While no BBS is found, gives the next detector of the start-up's table
// its turn (detectorIndex 1, 2, ... up to count), and a detector that finds
// its BBS makes the call that BBS's (BbsKind::Other). detect(index) is the
// detector's own test, which fills the record as it finds the call.
void RunFurtherDetectors(DoorCall& door, std::int16_t count, const std::function<bool(std::int16_t index)>& detect);
// No BBS found: the detector index back to 0, the sysop told on the console
// and through the platform where the door looked, and the door ended (exit
// code 0).
[[noreturn]] void EndWithoutBbs(DoorCall& door);

// What finding the BBS came to: which BBS (None until one is found), and
// which detector found it (0: Remote Access's own files, or none yet).
BbsKind FoundBbs(const DoorCall& door);
std::int16_t FindingDetector(const DoorCall& door);
