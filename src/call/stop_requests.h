// Requests from outside to end the door (SIGTERM or SIGINT from the BBS or
// the sysop). The signal only sets a flag; the door ends at its next check,
// through the exit handler, so the caller's record is always written back.
#pragma once

class DoorCall;

// Ends the door with exit code 0 when termination was requested. Every wait
// for input calls it on each poll.
void CheckStopRequests(DoorCall& door);
