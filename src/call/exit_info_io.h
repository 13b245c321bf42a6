// EXITINFO.BBS, the caller's record: read at start and written back at the end.
#pragma once

class DoorCall;

// Loads EXITINFO.BBS from exitInfoPath; ends the door (exit code 0, the
// reason told the sysop) when it cannot be opened, or when at start it is
// empty or all zeros: that describes no call. A short file leaves the rest
// of the record as it was.
void ReadExitInfo(DoorCall& door);
// Writes the record back over the first 2363 bytes of EXITINFO.BBS, never
// creating the file. Ends the door: with exit code 0 when the record was
// never loaded, with the DOS error when the file cannot be opened deny-all
// (and a failed write is a run-time error), so the BBS can tell.
void WriteExitInfo(DoorCall& door);
