// Messages the kit writes to the sysop's local console itself: the start-up
// and shutdown failures that come before (or after) the door output device
// carries the program's output.
#pragma once

#include <string_view>

class Door;

// The text as it stands (bells and all), no line end.
void WriteConsole(Door& door, std::string_view bytes);
// The text and a line end (CR LF).
void WriteConsoleLine(Door& door, std::string_view bytes);
