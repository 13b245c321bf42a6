// Command-line parsing as a table of options, so a later option is one row.
#include "platform/command_line.h"

#include <sys/stat.h>

#include <charconv>
#include <climits>
#include <set>

namespace {

struct Option {
  std::string_view name;
  bool takesValue;
  // Applies the option; returns what was wrong, or empty.
  std::string (*apply)(LineOptions& options, std::string_view value);
};

std::string ApplySocket(LineOptions& options, std::string_view value) {
  int fd = -1;
  const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), fd);
  if (value.empty() || failure != std::errc() || end != value.data() + value.size() || fd < 0)
    return "--socket needs a descriptor number, not '" + std::string(value) + "'";
  options.kind = LineKind::Socket;
  options.socketFd = fd;
  return {};
}

std::string ApplyRaw(LineOptions& options, std::string_view) {
  options.raw = true;
  return {};
}

std::string ApplyStdio(LineOptions& options, std::string_view) {
  options.kind = LineKind::Stdio;
  return {};
}

std::string ApplyAttach(LineOptions& options, std::string_view value) {
  int node = 0;
  const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), node);
  if (value.empty() || failure != std::errc() || end != value.data() + value.size() || node < 1 || node > 255)
    return "--attach needs a node number from 1 to 255, not '" + std::string(value) + "'";
  options.attachNode = node;
  return {};
}

std::string ApplyUtf8(LineOptions& options, std::string_view) {
  options.utf8 = true;
  return {};
}

// Checked here, so a mistyped directory is a usage error and not a missing
// listings file in the middle of a call.
std::string ApplyDoorDir(LineOptions& options, std::string_view value) {
  struct stat info {};
  if (value.empty() || ::stat(std::string(value).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return "--door-dir needs a directory, not '" + std::string(value) + "'";
  options.doorDir = value;
  return {};
}

constexpr Option kOptions[] = {
    {"--socket", true, ApplySocket},
    {"--raw", false, ApplyRaw},
    {"--stdio", false, ApplyStdio},
    {"--attach", true, ApplyAttach},
    {"--utf8", false, ApplyUtf8},
    {"--door-dir", true, ApplyDoorDir},
};

const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

// The combinations the options do not allow.
std::string CheckCombination(const std::set<std::string_view>& seen) {
  if (seen.count("--socket") && seen.count("--stdio")) return "--socket and --stdio cannot be used together";
  if (seen.count("--raw") && !seen.count("--socket")) return "--raw only goes with --socket";
  if (seen.count("--attach") && seen.size() > 1) return "--attach goes alone";
  return {};
}

CommandLine Failure(const std::string& what) { return {LineOptions{}, "tvvantor: " + what + "\n" + UsageText()}; }

}  // namespace

std::string UsageText() {
  return "usage: tvvantor                    serial line from DORINFO1.DEF\n"
         "       tvvantor --socket FD        caller on an inherited, connected telnet socket\n"
         "       tvvantor --socket FD --raw  the same socket when the BBS speaks telnet itself\n"
         "       tvvantor --stdio            caller on standard input and output, raw bytes\n"
         "       tvvantor --attach NODE      watch and type on a headless door's node\n"
         "       tvvantor ... --utf8         the caller's terminal speaks UTF-8 (any form but --attach)\n"
         "       tvvantor ... --door-dir DIR the door's directory (display files, listings, log),\n"
         "                                   when the binary is not in it (any form but --attach)\n"
         "       tvvantor --help | --version\n";
}

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  CommandLine result;
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "--version") {
      (args[i] == "--help" ? result.helpAsked : result.versionAsked) = true;
      return result;
    }
    const Option* option = FindOption(args[i]);
    if (option == nullptr) return Failure("unknown argument '" + std::string(args[i]) + "'");
    if (!seen.insert(option->name).second) return Failure(std::string(option->name) + " given twice");
    std::string_view value;
    if (option->takesValue) {
      if (i + 1 >= args.size()) return Failure(std::string(option->name) + " needs a value");
      value = args[++i];
    }
    if (std::string problem = option->apply(result.options, value); !problem.empty()) return Failure(problem);
  }
  if (std::string problem = CheckCombination(seen); !problem.empty()) return Failure(problem);
  return result;
}

CommandLine ParseCommandLine(int argc, char** argv) {
  std::vector<std::string_view> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}
