// The call's record as the kit and each start of a call leave it, before
// the BBS's files are read.
#pragma once

class DoorCall;

// The program's directory and the current one, taken as the kit
// initialises; COM0 (a local call) on node 1 until the drop files say more.
void InitialiseCallRecord(DoorCall& door);
// Nothing read yet: the records cleared, EXITINFO.BBS looked for in the
// start directory, the log beside the program, and the configuration's
// colours and ANSI until CONFIG.RA and the caller's record replace them.
void ResetCallRecordForStart(DoorCall& door);
// The call has started, once the BBS is found: from here on the output goes
// to the caller, and the exit handler writes the caller's record back.
void MarkCallStarted(DoorCall& door);
bool CallStarted(const DoorCall& door);
// The caller's emulation, ANSI and AVATAR, from the flags of the caller's record.
void TakeEmulationFromRecord(DoorCall& door);
// A call at speed 0 is a local one: the sysop at the console, no line.
void TakeLocalModeFromRecord(DoorCall& door);
bool LocalCall(const DoorCall& door);
