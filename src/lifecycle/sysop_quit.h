// The listings door's own quit routine for the sysop's Alt-S: a parting line
// to the caller, a second's pause, and the orderly end of the door.
#pragma once

class DoorControl;

void SysopQuitHook(DoorControl& door);
