// A DOOR32.SYS call in the call's record: the caller's record (exitInfo) as
// EXITINFO.BBS would have given it, the node, and the BBS's files in the
// drop file's directory, where a Remote Access installation would have
// given its configuration.
#pragma once

#include <cstdint>
#include <string>

#include "call/door32_file.h"
#include "platform/line/line_choice.h"
#include "util/text.h"

class DoorCall;

// A call cannot have more than a day left today; more is a BBS's
// "unlimited" (or seconds where minutes belong), and the call gets the day.
inline constexpr std::int64_t kDoor32MostMinutes = 24 * 60;

// Where DOOR32.SYS is read: the one --drop-file named, or the start
// directory's.
Text Door32Path(const DoorCall& door);

// Which line the drop file names: comm type 2 with a handle is the telnet
// socket of that descriptor, comm type 1 with a handle the descriptor as a
// raw line; comm type 0, a handle of -1 or anything unreadable is standard
// input and output (BBS packages that run their doors on a pseudo-terminal
// write it that way).
DropFileLine Door32Line(const Door32Call& call);

// Why the drop file describes no call the door can serve, or "" when it
// does: a comm type written but none the door knows (9, "telnet"), or a
// remote call (comm type 1 or 2) for which the platform has no line
// (callerOnLine false: no usable handle, and no caller on standard input
// and output either). An empty line 1 is a local call, as it always was.
std::string Door32CallProblem(const Door32Call& call, bool callerOnLine);

// Fills the caller's record from the call, with the node it names and the
// BBS's files in the start directory, and takes the caller's emulation from
// it. callerOnLine is whether the platform has a line for the caller;
// without one the call is a local one (speed 0), as it is for Remote Access.
void TakeDoor32Record(DoorCall& door, const Door32Call& call, bool callerOnLine);
