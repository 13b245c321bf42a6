// The BBS's activity log (one line per event, in the BBS's own format) and
// this node's activity file, which tells the other nodes what the caller is
// doing. Neither ever stops the door: a line that cannot be written is lost.
#pragma once

#include <string>

#include "util/text.h"

class DoorControl;

// The log path of the configuration (or the door's whole default while it
// stands there) as spelt there, its first "*N" (or "*n") replaced by the
// node number, so one configured path can name one log per node.
Text LogFilePath(const DoorControl& door);
// "UserDoes.<node>" in the semaphore directory, or in bbsDir without one.
Text ActivityFilePath(const DoorControl& door);
// The whole line, without its line end: "> ", date, time, node tag, text
// (longer than a Text can be when the text itself is long).
std::string LogLineText(DoorControl& door, const Text& text);

void WriteLogLine(DoorControl& door, const Text& text);
// On a multi-line system only: the activity file holds the first 70
// characters of the text.
void WriteActivity(DoorControl& door, const Text& text);
// Deletes the activity file whatever the multi-line flag says.
void RemoveActivity(DoorControl& door);
