// ra-setup: writes a complete sample BBS installation for one caller, for the
// door's tests, its demo and sysops who want to try the door without a BBS.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "disk.h"
#include "errors.h"
#include "installation.h"
#include "options.h"
#include "platform/process/program_identity.h"

namespace {

std::string_view program = "ra-setup";

int Fail(const char* message, int code) {
  std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(), message);
  if (code == ra_setup::kExitUsage) std::fputs(ra_setup::UsageText(program).c_str(), stderr);
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ra_setup;
  program = ProgramName(argc > 0 ? argv[0] : "", program);
  try {
    CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (line.help) return PrintAnswer(HelpText(program));
    if (line.version) return PrintAnswer(VersionText(program));
    line.settings.rootDir = AbsoluteDirectory(line.settings.rootDir);
    const Plan plan = BuildPlan(line.settings);
    ApplyPlan(plan);
    if (std::fputs(plan.environment.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      return Fail("cannot write to standard output", kExitWriteFailed);
    }
    return 0;
  } catch (const UsageError& e) {
    return Fail(e.what(), kExitUsage);
  } catch (const WriteError& e) {
    return Fail(e.what(), kExitWriteFailed);
  } catch (const std::exception& e) {
    return Fail(e.what(), kExitWriteFailed);
  }
}
