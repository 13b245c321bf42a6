// Carrying out an installation plan on the host's file system: the one part
// of the fixture writer that touches the disk.
#pragma once

#include <string>

#include "installation.h"

namespace ra_setup {

// The absolute form of a directory given on the command line.
std::string AbsoluteDirectory(const std::string& dir);

// Throws WriteError when the disk refuses anything, UsageError when an input
// named in the plan (the door binary, the door files) is missing.
void ApplyPlan(const Plan& plan);

}  // namespace ra_setup
