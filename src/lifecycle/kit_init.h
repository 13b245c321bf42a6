// The kit's initialisation before the application's main block: directories,
// the default hooks and flags, and every field the exit handler reads, so the
// handler can run from here on.
#pragma once

class Door;

void KitInitialise(Door& door);
// The routines of the call's control and the display that the output road
// and the hot keys call through DoorTerminal::above; KitInitialise installs them
// first, and a door built by hand for a test needs them too.
void InstallUpwardCalls(Door& door);
