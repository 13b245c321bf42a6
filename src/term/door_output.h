// Write statements of the door: everything the door shows the caller and the
// sysop goes through here. Before the door's output device is installed the
// text goes to the local console only.
#pragma once

#include <string_view>

class DoorTerminal;

// One write statement: processed in chunks of at most 128 characters as the
// statement ends; writes made while a chunk is processed are chunks of their own.
void DoorWrite(DoorTerminal& door, std::string_view text);
// A write statement followed by a line end (CR LF).
void DoorWriteLine(DoorTerminal& door, std::string_view text = {});
