// doorhost: a telnet front end for trying the door as a caller and for load
// tests. Each connection to 127.0.0.1:PORT gets the lowest free node, a guest
// caller's drop files and its own door process; it is no BBS.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "door_host.h"
#include "host_options.h"
#include "platform/process/program_identity.h"

extern char** environ;

namespace {

constexpr int kExitUsage = 2;

// The directory of the path doorhost was started by, where the door and the
// fixture writer of the same build live.
std::string ProgramDir(const char* argv0) {
  const std::filesystem::path path(argv0 ? argv0 : "");
  if (path.has_parent_path()) return path.parent_path().string();
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : self.parent_path().string();
}

// Installed, the tools carry the package's name in front: tvvantor-doorhost
// finds tvvantor-ra-setup beside it, a build tree's doorhost ra-setup.
std::string RaSetupBeside(std::string_view program) {
  const std::string_view own = "doorhost";
  const std::string_view prefix = program.ends_with(own) ? program.substr(0, program.size() - own.size()) : "";
  return std::string(prefix) + "ra-setup";
}

}  // namespace

int main(int argc, char** argv) {
  const char* argv0 = argc > 0 ? argv[0] : nullptr;
  const std::string program(ProgramName(argv0 ? argv0 : "", "doorhost"));
  const HostCommandLine line = ParseHostCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                                                    ProgramDir(argv0), RaSetupBeside(program));
  if (line.help) return PrintAnswer(HostUsage(program));
  if (line.version) return PrintAnswer(VersionText(program));
  if (!line.error.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", program.c_str(), line.error.c_str(), HostUsage(program).c_str());
    return kExitUsage;
  }
  std::vector<std::string> environment;
  for (char** entry = environ; entry && *entry; ++entry) environment.emplace_back(*entry);
  DoorHost host(line.options, std::move(environment), program, stdout, stderr);
  return host.Run();
}
