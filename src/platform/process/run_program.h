// Running a program with fork and execvp, no shell in between, and waiting
// for it to end.
#pragma once

#include <string>
#include <vector>

// argv[0] is looked up on PATH when it has no slash. Returns the program's
// exit status, 128 + the signal number when a signal ended it, or -1 when it
// could not be started (empty argv, no such program, no process to spare).
// The child gets default handling of every signal and an empty signal mask.
int RunProgram(const std::vector<std::string>& argv);
