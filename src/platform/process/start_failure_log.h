// Start-up failures told to the sysop: why the door ended before the call,
// as a line on standard error and a line in the door's start-up log beside
// the program, since a BBS may show neither the door's screen nor its
// standard error to anyone.
#pragma once

#include <string_view>

inline constexpr std::string_view kStartFailureLogName = "TvVantor.Log";

// Appends "YYYY-MM-DD HH:MM:SS reason" to the log in the directory of
// programPath, creating it; a log that cannot be written is passed over.
void AppendStartFailureLog(std::string_view programPath, std::string_view reason);

// "tvvantor: reason" on standard error, unless that is the caller's line.
void TellStartFailure(std::string_view reason);
