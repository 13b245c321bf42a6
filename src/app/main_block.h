// The listings door's main block: starts the door, adapts the kit's hooks
// and flags for the listings screens, and logs the caller's entry.
#pragma once

class Door;

void MainBlock(Door& door);
