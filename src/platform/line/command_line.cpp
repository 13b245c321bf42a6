// Command-line parsing as a table of options, so a later option is one row.
#include "platform/line/command_line.h"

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

std::string ApplyHeadless(LineOptions& options, std::string_view) {
  options.headless = true;
  return {};
}

std::string ApplyUtf8Keys(LineOptions& options, std::string_view) {
  options.utf8Keys = true;
  return {};
}

std::string ApplyCharset(LineOptions& options, std::string_view value) {
  if (value == "auto") options.charsetAuto = true;
  else if (value == "utf8") options.utf8 = true;
  else if (value != "cp437") return "--charset wants one of cp437, utf8, auto, not '" + std::string(value) + "'";
  return {};
}

// HOST:PORT, the host a name or an address (an IPv6 one in brackets).
std::string ApplyConnect(LineOptions& options, std::string_view value) {
  const std::string problem = "--connect needs HOST:PORT, not '" + std::string(value) + "'";
  const std::size_t colon = value.rfind(':');
  if (colon == std::string_view::npos) return problem;
  std::string_view host = value.substr(0, colon);
  const std::string_view portText = value.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int port = 0;
  const auto [end, failure] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  if (host.empty() || portText.empty() || failure != std::errc() || end != portText.data() + portText.size() ||
      port < 1 || port > 65535)
    return problem;
  options.kind = LineKind::Socket;
  options.connect = ConnectTarget{std::string(host), static_cast<std::uint16_t>(port)};
  return {};
}

std::string ApplyDropFile(LineOptions& options, std::string_view value) {
  if (value.empty()) return "--drop-file needs the path of DOOR32.SYS or of the drop files' directory";
  options.dropFile = std::string(value);
  return {};
}

constexpr Option kOptions[] = {
    {"--socket", true, ApplySocket},
    {"--raw", false, ApplyRaw},
    {"--stdio", false, ApplyStdio},
    {"--attach", true, ApplyAttach},
    {"--utf8", false, ApplyUtf8},
    {"--utf8-keys", false, ApplyUtf8Keys},
    {"--charset", true, ApplyCharset},
    {"--connect", true, ApplyConnect},
    {"--drop-file", true, ApplyDropFile},
    {"--door-dir", true, ApplyDoorDir},
    {"--headless", false, ApplyHeadless},
};

const Option* FindOption(std::string_view name) {
  for (const Option& option : kOptions)
    if (option.name == name) return &option;
  return nullptr;
}

// The combinations the options do not allow.
std::string CheckCombination(const std::set<std::string_view>& seen) {
  if (seen.count("--attach") && seen.size() > 1) return "--attach goes alone";
  if (seen.count("--socket") + seen.count("--stdio") + seen.count("--connect") > 1)
    return "--socket, --stdio and --connect cannot be used together: each names the caller's line";
  // Standard input and output carry raw bytes already; without a line
  // option, --raw is for the socket a drop file names.
  if (seen.count("--raw") && seen.count("--stdio"))
    return "--raw only goes with --socket, --connect or a drop file's socket, not with --stdio";
  if (seen.count("--utf8") && seen.count("--utf8-keys"))
    return "--utf8 and --utf8-keys cannot be used together: --utf8 already reads the caller's keys as UTF-8";
  if (seen.count("--charset") && (seen.count("--utf8") || seen.count("--utf8-keys")))
    return "--charset cannot be used with --utf8 or --utf8-keys: each names the caller's character set";
  return {};
}

CommandLine Failure(const std::string& what) { return {LineOptions{}, "tvvantor: " + what + "\n" + UsageText()}; }

}  // namespace

std::string UsageText() {
  return "usage: tvvantor                      the line the drop file names, or the serial line of DORINFO1.DEF\n"
         "       tvvantor --socket FD          caller on an inherited, connected telnet socket\n"
         "       tvvantor --stdio              caller on standard input and output, raw bytes\n"
         "       tvvantor --connect HOST:PORT  connect to the port the BBS offers; telnet on it\n"
         "       tvvantor --attach NODE        watch and type on a headless door's node\n"
         "       tvvantor ... --raw            the BBS speaks telnet itself on the socket (not with --stdio)\n"
         "       tvvantor ... --drop-file PATH DOOR32.SYS, or the directory of the drop files, when the\n"
         "                                     door is not started in the node's directory\n"
         "       tvvantor ... --utf8           the caller's terminal speaks UTF-8 (any form but --attach)\n"
         "       tvvantor ... --utf8-keys      the BBS converts the output to UTF-8 itself: keys in UTF-8 or CP437\n"
         "       tvvantor ... --charset auto   ask the caller's terminal whether it shows UTF-8 or CP437;\n"
         "                                     keys in either (--charset cp437 is the default, utf8 is --utf8)\n"
         "       tvvantor ... --door-dir DIR   the door's directory (display files, listings, log),\n"
         "                                     when the binary is not in it (any form but --attach)\n"
         "       tvvantor ... --headless       no local screen on any terminal: serve the viewer (--attach)\n"
         "       tvvantor -h | --help | --version\n";
}

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  CommandLine result;
  std::set<std::string_view> seen;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h" || args[i] == "--version") {
      (args[i] == "--version" ? result.versionAsked : result.helpAsked) = true;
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
