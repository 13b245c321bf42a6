// DoorExitHandler: the one way out of the door. It logs a run-time error,
// lets the caller's output drain, releases the line, writes the caller's
// record back, removes the node activity file and returns to the start
// directory, and gives the exit code the process ends with.
#pragma once

#include <string>

#include "util/unwind_to_exit.h"

class Door;

// The log line of a run-time error:
// "Runtime error N at SSSS:OOOO within door, back to the BBS.".
std::string RunTimeErrorText(const DoorEnded& ending);

// Runs the handler for this ending and returns the exit code: the ending's
// own (that of a run-time error even when the write-back then ended the
// door), or the write-back's after an orderly end, or the error number of a
// run-time error inside the handler (which is not run a second time).
int DoorExitHandler(Door& door, const DoorEnded& ending);
