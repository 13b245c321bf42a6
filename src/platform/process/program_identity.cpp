// The program's name and the package's version, from the header CMake writes.
#include "platform/process/program_identity.h"

#include <cstdio>

#include "platform/process/version.h"

std::string VersionText(std::string_view program) {
  const std::string package = program == "tvvantor" ? std::string() : std::string(" (tvvantor)");
  return std::string(program) + package + " " + kTvvantorVersion + "\n";
}

std::string_view ProgramName(std::string_view argv0, std::string_view fallback) {
  const std::string_view name = argv0.substr(argv0.rfind('/') + 1);
  return name.empty() ? fallback : name;
}

int PrintAnswer(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
