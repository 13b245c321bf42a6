// Parsing doorhost's options: a table of option names and what each sets, so
// every option takes its value the same way (next argument or after "=").
#include "host_options.h"

#include <charconv>
#include <filesystem>
#include <functional>
#include <optional>

std::string HostUsage(std::string_view program) {
  return "usage: " + std::string(program) + " --bbs DIR [options]\n" +
    "  --port N         TCP port on 127.0.0.1 (default 2323; 0: any free port)\n"
    "  --bbs DIR        the sample BBS installation, written at start\n"
    "  --door BINARY    the door (default: tvvantor beside this program)\n"
    "  --ra-setup BIN   the fixture writer (default: ra-setup beside this program,\n"
    "                   tvvantor-ra-setup when installed)\n"
    "  --door-files DIR display and listings files, copied in when the door\n"
    "                   directory has no listing yet (default when installed:\n"
    "                   the package's, " TVV_DOOR_FILES_FROM_BINDIR " from this program)\n"
    "  --nodes N        nodes offered, 1 to 255 (default 100)\n"
    "  --time-left MIN  minutes each guest caller may stay (default 60)\n"
    "  --emulation E    the guests' terminal: ansi (default), avatar, or plain\n"
    "                   for a terminal without screen codes\n"
    "  --charset C      the guests' character set: cp437 (default), utf8 for a\n"
    "                   terminal that speaks UTF-8 (the door's --utf8), or auto:\n"
    "                   each door asks its caller's terminal which it shows\n"
    "       " + std::string(program) + " -h | --help | --version\n";
}

namespace {

// The node number is stored in a byte of USERON.BBS.
constexpr int kMostNodes = 255;
// The time limit is an unsigned 16-bit field of EXITINFO.BBS.
constexpr int kLongestTimeLeft = 65535;

std::optional<int> NumberIn(const std::string& text, int lowest, int highest) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || stop != end || value < lowest || value > highest) return std::nullopt;
  return value;
}

using Setter = std::function<std::string(HostOptions&, const std::string&)>;

Setter Number(int HostOptions::*field, int lowest, int highest, const char* name) {
  return [=](HostOptions& options, const std::string& value) -> std::string {
    const std::optional<int> number = NumberIn(value, lowest, highest);
    if (!number) {
      return std::string(name) + " wants a number from " + std::to_string(lowest) + " to " +
             std::to_string(highest) + ", not \"" + value + "\"";
    }
    options.*field = *number;
    return {};
  };
}

Setter Path(std::string HostOptions::*field, const char* name) {
  return [=](HostOptions& options, const std::string& value) -> std::string {
    if (value.empty()) return std::string(name) + " wants a path";
    options.*field = value;
    return {};
  };
}

Setter OneOf(std::string HostOptions::*field, std::vector<std::string> values, const char* name) {
  return [=](HostOptions& options, const std::string& value) -> std::string {
    for (const std::string& allowed : values) {
      if (value == allowed) {
        options.*field = value;
        return {};
      }
    }
    std::string list;
    for (const std::string& allowed : values) list += (list.empty() ? "" : ", ") + allowed;
    return std::string(name) + " wants one of " + list + ", not \"" + value + "\"";
  };
}

struct OptionRow {
  const char* name;
  Setter set;
};

const std::vector<OptionRow>& OptionTable() {
  static const std::vector<OptionRow> table = {
      {"--port", Number(&HostOptions::port, 0, 65535, "--port")},
      {"--bbs", Path(&HostOptions::bbsDir, "--bbs")},
      {"--door", Path(&HostOptions::doorBinary, "--door")},
      {"--ra-setup", Path(&HostOptions::raSetupBinary, "--ra-setup")},
      {"--door-files", Path(&HostOptions::doorFiles, "--door-files")},
      {"--nodes", Number(&HostOptions::nodes, 1, kMostNodes, "--nodes")},
      {"--time-left", Number(&HostOptions::timeLeft, 1, kLongestTimeLeft, "--time-left")},
      {"--emulation", OneOf(&HostOptions::emulation, {"ansi", "avatar", "plain"}, "--emulation")},
      {"--charset", OneOf(&HostOptions::charset, {"cp437", "utf8", "auto"}, "--charset")},
  };
  return table;
}

const OptionRow* FindOption(const std::string& name) {
  for (const OptionRow& row : OptionTable()) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

}  // namespace

HostCommandLine ParseHostCommandLine(const std::vector<std::string>& args, const std::string& programDir,
                                     const std::string& raSetupName) {
  HostCommandLine line;
  for (std::size_t i = 0; i < args.size() && line.error.empty(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      line.help = true;
      return line;
    }
    if (args[i] == "--version") {
      line.version = true;
      return line;
    }
    const std::size_t equals = args[i].find('=');
    const std::string name = args[i].substr(0, equals);
    const OptionRow* row = FindOption(name);
    if (row == nullptr) {
      line.error = "unknown option \"" + args[i] + "\"";
      break;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = args[i].substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      line.error = name + " wants a value";
      break;
    }
    line.error = row->set(line.options, value);
  }
  if (line.error.empty() && line.options.bbsDir.empty()) line.error = "--bbs DIR is required";
  const std::string beside = programDir.empty() ? std::string(".") : programDir;
  if (line.options.doorBinary.empty()) line.options.doorBinary = beside + "/tvvantor";
  if (line.options.raSetupBinary.empty()) line.options.raSetupBinary = beside + "/" + raSetupName;
  // Installed, the package's door files lie where the install rules put them
  // relative to the binaries; a build tree has none there, and no default.
  const std::string installed = beside + "/" TVV_DOOR_FILES_FROM_BINDIR;
  std::error_code ec;
  if (line.options.doorFiles.empty() && std::filesystem::exists(installed + "/TvProg.Dat", ec))
    line.options.doorFiles = installed;
  return line;
}
