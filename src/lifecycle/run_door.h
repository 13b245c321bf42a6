// RunDoor: the top of the program, where the application's main block runs
// inside the door and every way out ends.
#pragma once

class Door;

// The application's main block: its whole work with the caller.
using MainBlockRoutine = void (*)(Door&);

// Runs the application's main block inside the door: initialises the kit,
// calls mainBlock, and however it ends (returning, EndDoor, a run-time error,
// a request to stop) runs the exit handler once. Returns the exit code.
int RunDoor(Door& door, MainBlockRoutine mainBlock);
