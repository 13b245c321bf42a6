// The command line of ra-setup: DIR, then options that change the settings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings.h"

namespace ra_setup {

struct CommandLine {
  Settings settings;  // rootDir as given, not yet absolute
  bool help = false;
  bool version = false;
};

// Throws UsageError for anything it cannot take.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// program: the name ra-setup was started by (it is installed as tvvantor-ra-setup).
std::string UsageText(std::string_view program);
// --help's answer: the usage and every option.
std::string HelpText(std::string_view program);

}  // namespace ra_setup
