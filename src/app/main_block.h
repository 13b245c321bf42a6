// The listings door's main block: starts the door, adapts the kit's hooks
// and flags for the listings screens, logs the caller's entry and runs the
// listings screens, which never return.
#pragma once

class Door;

void MainBlock(Door& door);
