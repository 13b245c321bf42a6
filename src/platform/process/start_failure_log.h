// Start-up failures told to the sysop: why the door ended before the call,
// as a line on standard error and a line in the start-up log of the door's
// directory, since a BBS may show neither the door's screen nor its standard
// error to anyone. A door without a door directory (an installed binary run
// without --door-dir) tells standard error only: it writes nothing beside its
// binary.
#pragma once

#include <string_view>

inline constexpr std::string_view kStartFailureLogName = "TvVantor.Log";

// Appends "YYYY-MM-DD HH:MM:SS reason" to the log in doorDirectory
// (door_directory.h), creating it; with no door directory (""), or a log
// that cannot be written, nothing is written.
void AppendStartFailureLog(std::string_view doorDirectory, std::string_view reason);

// "tvvantor: reason" on standard error, unless that is the caller's line.
void TellStartFailure(std::string_view reason);
