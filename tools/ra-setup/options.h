// The command line of ra-setup: DIR, then options that change the settings.
#pragma once

#include <string>
#include <vector>

#include "settings.h"

namespace ra_setup {

struct CommandLine {
  Settings settings;  // rootDir as given, not yet absolute
  bool help = false;
};

// Throws UsageError for anything it cannot take.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

extern const char kUsage[];

}  // namespace ra_setup
