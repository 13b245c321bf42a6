// Messages the kit writes about its own failures: the start-up ones, which
// come before the door output device carries the program's output, and the
// one the door ends with when the caller's record cannot be written back.
#pragma once

#include <string_view>

class DoorCall;

// The text as it stands (bells and all), no line end.
void WriteConsole(DoorCall& door, std::string_view bytes);
// The text and a line end (CR LF).
void WriteConsoleLine(DoorCall& door, std::string_view bytes);
// A message the door ends with right after it, for the sysop and the BBS's
// log: whole to the local console, and copied to standard error by a
// headless console. Never through the caller's line, which the exit handler
// has released by then.
void WriteFinalMessage(DoorCall& door, std::string_view bytes);
