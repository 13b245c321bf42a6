// The door's directory: where a sysop put the door's files, and besides the
// BBS's own directories the only place the door writes in (its listings,
// their lock, its start-up log).
#pragma once

#include <string>
#include <string_view>

// The file whose presence makes a program's own directory the door's.
inline constexpr std::string_view kDoorDirectoryMark = "TvProg.Dat";

// --door-dir's directory when one was given (doorDirGiven); otherwise the
// directory of programPath when a sysop made it the door's: it holds
// kDoorDirectoryMark (matched without regard to letter case, as every name
// the door looks for), or programPath is a symbolic link put there to the
// binary. Otherwise none (""): a binary installed in /usr/bin has no door
// directory, and nothing may be written beside it. No trailing slash.
std::string DoorDirectoryFor(std::string_view programPath, bool doorDirGiven);
