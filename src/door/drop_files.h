// The caller's drop files: EXITINFO.BBS (the caller's record, read at start
// and written back at the end), DORINFO1.DEF (the COM port) and USERON.BBS
// (the caller's node, and the record the external-program runner rewrites).
#pragma once

class Door;

// Loads EXITINFO.BBS from exitInfoPath; ends the door (exit code 0, the
// reason told the sysop) when it cannot be opened, or when at start it is
// empty or all zeros: that describes no call. A short file leaves the rest
// of the record as it was.
void ReadExitInfo(Door& door);
// comPort from line 4 of DORINFO1.DEF, nodeNumber and the caller's USERON.BBS
// record from USERON.BBS; missing files are skipped without a message.
void ReadDorInfo(Door& door);
// Writes the record back over the first 2363 bytes of EXITINFO.BBS, never
// creating the file. Ends the door: with exit code 0 when the record was
// never loaded, with the DOS error when the file cannot be opened deny-all
// (and a failed write is a run-time error), so the BBS can tell.
void WriteExitInfo(Door& door);
// Writes the caller's USERON.BBS record back in place with the caller's name,
// alias and location; writes nothing when the caller had no record there.
void RewriteUserOn(Door& door);
