// The kit's initialisation before the application's main block: directories,
// the default hooks and flags, and every field the exit handler reads, so the
// handler can run from here on.
#pragma once

class Door;

void KitInitialise(Door& door);
