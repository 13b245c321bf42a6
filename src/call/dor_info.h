// DORINFO1.DEF, the COM port, and the caller's node from USERON.BBS.
#pragma once

class DoorCall;

// comPort from line 4 of DORINFO1.DEF, nodeNumber and the caller's USERON.BBS
// record from USERON.BBS; missing files are skipped without a message.
void ReadDorInfo(DoorCall& door);
