// What the door and its tools say about themselves: their name as started
// and the one version of the package.
#pragma once

#include <string>
#include <string_view>

// "tvvantor 1.0.0" and a line end; for one of its tools, "<program>
// (tvvantor) 1.0.0".
std::string VersionText(std::string_view program = "tvvantor");

// The last component of the path a program was started by, for its usage
// and version (the tools are installed under longer names than they build as).
std::string_view ProgramName(std::string_view argv0, std::string_view fallback);

// Writes a --help or --version answer on standard output: 0, or 1 when it
// could not be written (a closed or full standard output).
int PrintAnswer(const std::string& text);
