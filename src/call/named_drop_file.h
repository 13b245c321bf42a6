// --drop-file: a BBS that starts the door in the door's own directory names
// where the node's drop files are. That directory (or the one holding the
// DOOR32.SYS named) then stands for the start directory wherever the BBS's
// files are read; the door's current directory, where it returns at the
// end and where programs run, stays the one it was started in.
#pragma once

class DoorCall;

// Sets startDir (and namedDoor32 for a DOOR32.SYS named itself) from the
// path the platform was given; nothing without one. A path that names no
// entry, or a file that is not a DOOR32.SYS, ends the door (exit code 0)
// with the reason told to the sysop.
void UseNamedDropFile(DoorCall& door);
