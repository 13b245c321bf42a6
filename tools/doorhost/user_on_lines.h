// The shared USERON.BBS as doorhost keeps it: a guest's record on their
// node's line while the door runs, a free line (number only) after.
// Record n - 1 holds line n, as the fixture writer lays the file out.
#pragma once

#include <string>

#include "call/bbs_files.h"
#include "host_layout.h"

// The record for a line: `base` with the line number and the guest's name,
// alias and location, or with them emptied for a free line (nullptr).
UserOnRecord LineRecord(const UserOnRecord& base, int node, const GuestCaller* guest);

// Both return an empty text on success, otherwise what failed. A file
// shorter than the line is first extended with free lines.
std::string PutGuestOnLine(const std::string& path, int node, const GuestCaller& guest);
std::string FreeLine(const std::string& path, int node);
