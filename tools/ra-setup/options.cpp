// Parsing the command line of ra-setup through a table of options; every
// number is range-checked against the field it ends up in.
#include "options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <set>
#include <string_view>

#include "errors.h"
#include "writers.h"

namespace ra_setup {

std::string UsageText(std::string_view program) {
  return "usage: " + std::string(program) + " DIR [options]\n" +
         "Writes a sample BBS installation for one caller into DIR; --help lists the options.\n"
         "       " + std::string(program) + " -h | --help | --version\n";
}

std::string HelpText(std::string_view program) {
  return "usage: " + std::string(program) + " DIR [options]\n" +
         "Writes a sample BBS installation for one caller into DIR. Options take their\n"
         "value as the next argument or after \"=\".\n"
         "The door:\n"
         "  --door BINARY               link DIR/DOOR/tvvantor to BINARY\n"
         "  --door-files DIR2           copy the display and listings files of DIR2 into DIR/DOOR/\n"
         "  --print-env                 print RA=... (and RA_DRIVE_C=... with --dos-paths)\n"
         "The system:\n"
         "  --node N                    the node (default 1)\n"
         "  --multi-line, --single-line  where the drop files go (default multi-line)\n"
         "  --config-version HEX        CONFIG.RA's version word (default 0x0200)\n"
         "  --log PATH                  the activity log (default DIR/RA/RA.LOG)\n"
         "  --short-log                 the short log format\n"
         "  --semaphore DIR2            the semaphore directory (default DIR/RA/SEMA)\n"
         "  --inline-commands           inline commands on in CONFIG.RA\n"
         "  --swap-shell                swap for the sysop's shell\n"
         "  --status-colour FG,BG       the status line's colours (default 0,7)\n"
         "  --alert-colour FG,BG        the alert colours (default 15,4)\n"
         "  --sysop-command N=TEXT      sysop command N\n"
         "  --paging START-END          paging hours, HH:MM-HH:MM (default 08:00-22:00)\n"
         "  --paging-mode N             PAGESTAT.RA's mode (default 1)\n"
         "  --error-free-suffix TEXT    MODEM.RA's error-free suffix (default /ARQ)\n"
         "  --config-in-start-dir       CONFIG.RA in DIR/NODE<n>/\n"
         "  --dos-paths                 paths stored as C:\\..., drive C: being DIR\n"
         "  --bbs-name TEXT, --sysop NAME  the board's and the sysop's names\n"
         "The caller:\n"
         "  --name, --alias, --location TEXT  the caller (Joe Caller, Joe, Leeds, UK)\n"
         "  --baud N                    the speed; 0, the default, is a local call\n"
         "  --com N                     the COM port in DORINFO1.DEF (default 1)\n"
         "  --security N                the security level (default 100)\n"
         "  --time-left N               minutes left (default 60)\n"
         "  --elapsed N                 minutes used\n"
         "  --ansi, --no-ansi           ANSI on (the default) or off\n"
         "  --avatar, --no-avatar       AVATAR on or off (the default)\n"
         "  --rip, --no-rip             RIP on or off (the default)\n"
         "  --clear-screen, --no-clear-screen  screen clearing on (the default) or off\n"
         "  --error-free, --want-chat   an error-free connection; the caller wants a chat\n"
         "  --language N, --date-format N, --screen-length N, --status-page N  (default 1, 1, 24, 1)\n"
         "  --birth-date MM-DD-YY, --time-of-creation HH:MM  (default 07-14-70, 00:00)\n"
         "  --set FIELD=VALUE           any field of EXITINFO.BBS by its name\n"
         "Other files:\n"
         "  --caller-useron-line N      the caller's line in USERON.BBS (0: none)\n"
         "  --other-caller LINE=NAME    another caller on USERON.BBS\n"
         "  --add-language NAME[=RALFILE]  another LANGUAGE.RA record\n"
         "  --ral-text N=TEXT           text N of ENGLISH.RAL\n"
         "  --ral-colour N              the colour of every text of ENGLISH.RAL\n"
         "  --limit LEVEL=MIN:KB[,KB...]  LIMITS.RA records in place of the sample ones\n"
         "  --file-group NAME, --msg-group NAME  FGROUPS.RA, MGROUPS.RA records\n"
         "  --msginfo A,B,C             the three words of MSGINFO.BBS\n"
         "  --node-message TEXT         a line of NODE<n>.RA\n"
         "  --no-config, --no-modem, --no-exitinfo, --no-dorinfo, --no-useron,\n"
         "  --no-language, --no-limits, --no-pagestat  leave that file out\n"
         "       " + std::string(program) + " -h | --help | --version\n";
}

namespace {

using Setter = std::function<void(Settings&, const std::string&)>;

struct Option {
  std::string_view name;
  bool takesValue;
  Setter apply;
};

// NAME=VALUE as two texts; the value may itself contain "=".
std::pair<std::string, std::string> SplitAssignment(const std::string& text, const char* option) {
  std::size_t eq = text.find('=');
  if (eq == std::string::npos || eq == 0) {
    throw UsageError(std::string(option) + " takes NAME=VALUE, not \"" + text + "\"");
  }
  return {text.substr(0, eq), text.substr(eq + 1)};
}

std::vector<std::string> SplitList(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

template <typename T>
Setter Number(T Settings::*field, long low, long high, const char* option) {
  return [=](Settings& s, const std::string& v) {
    s.*field = static_cast<T>(ParseNumber(v, low, high, option));
  };
}

Setter Flag(bool Settings::*field, bool value) {
  return [=](Settings& s, const std::string&) { s.*field = value; };
}

Setter String(std::string Settings::*field) {
  return [=](Settings& s, const std::string& v) { s.*field = v; };
}

std::uint16_t ParseHexWord(const std::string& text) {
  std::string digits = text;
  if (digits.starts_with("0x") || digits.starts_with("0X")) digits = digits.substr(2);
  errno = 0;
  char* end = nullptr;
  unsigned long value = std::strtoul(digits.c_str(), &end, 16);
  if (digits.empty() || *end != '\0' || errno == ERANGE || value > 0xFFFF ||
      digits.find_first_of("+- ") != std::string::npos) {
    throw UsageError("--config-version takes a hexadecimal word such as 0x0200, not \"" + text + "\"");
  }
  return static_cast<std::uint16_t>(value);
}

std::string ParseTimeOfDay(const std::string& text, const char* option) {
  const bool ok = text.size() == 5 && text[2] == ':' &&
                  std::isdigit(static_cast<unsigned char>(text[0])) &&
                  std::isdigit(static_cast<unsigned char>(text[1])) &&
                  std::isdigit(static_cast<unsigned char>(text[3])) &&
                  std::isdigit(static_cast<unsigned char>(text[4]));
  if (!ok) throw UsageError(std::string(option) + " takes times as HH:MM, not \"" + text + "\"");
  return text;
}

void SetPaging(Settings& s, const std::string& v) {
  std::vector<std::string> times = SplitList(v, '-');
  if (times.size() != 2) throw UsageError("--paging takes START-END, not \"" + v + "\"");
  s.pagingStart = ParseTimeOfDay(times[0], "--paging");
  s.pagingEnd = ParseTimeOfDay(times[1], "--paging");
}

void SetColourPair(std::uint8_t& fg, std::uint8_t& bg, const std::string& v, const char* option) {
  std::vector<std::string> parts = SplitList(v, ',');
  if (parts.size() != 2) throw UsageError(std::string(option) + " takes FG,BG, not \"" + v + "\"");
  fg = static_cast<std::uint8_t>(ParseNumber(parts[0], 0, 255, option));
  bg = static_cast<std::uint8_t>(ParseNumber(parts[1], 0, 255, option));
}

void AddSysopCommand(Settings& s, const std::string& v) {
  auto [number, text] = SplitAssignment(v, "--sysop-command");
  s.sysopCommands[ParseNumber(number, 1, 10, "--sysop-command number") - 1] = text;
}

void AddOtherCaller(Settings& s, const std::string& v) {
  auto [line, name] = SplitAssignment(v, "--other-caller");
  s.otherCallers.push_back({static_cast<int>(ParseNumber(line, 1, 255, "--other-caller line")), name});
}

void AddLanguage(Settings& s, const std::string& v) {
  std::size_t eq = v.find('=');
  s.extraLanguages.push_back(
      {v.substr(0, eq), eq == std::string::npos ? std::string() : v.substr(eq + 1)});
}

void AddRalText(Settings& s, const std::string& v) {
  auto [number, text] = SplitAssignment(v, "--ral-text");
  s.ralTexts.emplace_back(static_cast<int>(ParseNumber(number, 1, 9999, "--ral-text number")), text);
}

// LEVEL=MINUTES:KB with one download limit for every speed, or twelve: 300 to
// 19200 bps, any other speed, local.
void AddLimit(Settings& s, const std::string& v) {
  auto [level, rest] = SplitAssignment(v, "--limit");
  std::vector<std::string> parts = SplitList(rest, ':');
  if (parts.size() != 2) throw UsageError("--limit takes LEVEL=MINUTES:KB[,KB...], not \"" + v + "\"");
  std::vector<std::string> downloads = SplitList(parts[1], ',');
  if (downloads.size() != 1 && downloads.size() != limits::kDownloadCount) {
    throw UsageError("--limit takes one download limit or twelve, not \"" + parts[1] + "\"");
  }
  LimitsEntry entry;
  entry.security = static_cast<std::uint16_t>(ParseNumber(level, 0, 65535, "--limit level"));
  entry.dailyMinutes = static_cast<std::uint16_t>(ParseNumber(parts[0], 0, 65535, "--limit minutes"));
  for (std::size_t i = 0; i < limits::kDownloadCount; ++i) {
    const std::string& kb = downloads[downloads.size() == 1 ? 0 : i];
    entry.downloadK[i] = static_cast<std::uint16_t>(ParseNumber(kb, 0, 65535, "--limit download"));
  }
  s.limits.push_back(entry);
}

void SetMsgInfo(Settings& s, const std::string& v) {
  std::vector<std::string> parts = SplitList(v, ',');
  if (parts.size() != 3) throw UsageError("--msginfo takes A,B,C, not \"" + v + "\"");
  for (std::size_t i = 0; i < 3; ++i) {
    s.msgInfo[i] = static_cast<std::uint16_t>(ParseNumber(parts[i], 0, 65535, "--msginfo"));
  }
}

const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"--node", true, Number(&Settings::node, 1, 255, "--node")},
      {"--name", true, String(&Settings::name)},
      {"--alias", true, String(&Settings::alias)},
      {"--location", true, String(&Settings::location)},
      {"--baud", true, Number(&Settings::baud, 0, 65535, "--baud")},
      {"--com", true, Number(&Settings::com, 0, 9, "--com")},
      {"--security", true, Number(&Settings::security, 0, 65535, "--security")},
      {"--time-left", true, Number(&Settings::timeLeft, 0, 65535, "--time-left")},
      {"--elapsed", true, Number(&Settings::elapsed, -32768, 32767, "--elapsed")},
      {"--ansi", false, Flag(&Settings::ansi, true)},
      {"--no-ansi", false, Flag(&Settings::ansi, false)},
      {"--avatar", false, Flag(&Settings::avatar, true)},
      {"--no-avatar", false, Flag(&Settings::avatar, false)},
      {"--rip", false, Flag(&Settings::rip, true)},
      {"--no-rip", false, Flag(&Settings::rip, false)},
      {"--clear-screen", false, Flag(&Settings::clearScreen, true)},
      {"--no-clear-screen", false, Flag(&Settings::clearScreen, false)},
      {"--error-free", false, Flag(&Settings::errorFree, true)},
      {"--error-free-suffix", true, String(&Settings::errorFreeSuffix)},
      {"--want-chat", false, Flag(&Settings::wantChat, true)},
      {"--language", true, Number(&Settings::language, 0, 255, "--language")},
      {"--date-format", true, Number(&Settings::dateFormat, 0, 255, "--date-format")},
      {"--screen-length", true, Number(&Settings::screenLength, 0, 65535, "--screen-length")},
      {"--status-page", true, Number(&Settings::statusPage, 0, 255, "--status-page")},
      {"--birth-date", true, String(&Settings::birthDate)},
      {"--time-of-creation", true, String(&Settings::timeOfCreation)},
      {"--set", true, [](Settings& s, const std::string& v) {
         auto [field, value] = SplitAssignment(v, "--set");
         s.exitInfoFields.push_back({field, value});
       }},
      {"--multi-line", false, Flag(&Settings::multiLine, true)},
      {"--single-line", false, Flag(&Settings::multiLine, false)},
      {"--config-version", true, [](Settings& s, const std::string& v) { s.version = ParseHexWord(v); }},
      {"--log", true, [](Settings& s, const std::string& v) { s.logPath = v; }},
      {"--short-log", false, Flag(&Settings::shortLog, true)},
      {"--semaphore", true, [](Settings& s, const std::string& v) { s.semaphoreDir = v; }},
      {"--inline-commands", false, Flag(&Settings::inlineCommands, true)},
      {"--swap-shell", false, Flag(&Settings::swapForShell, true)},
      {"--status-colour", true, [](Settings& s, const std::string& v) {
         SetColourPair(s.statusForeground, s.statusBackground, v, "--status-colour");
       }},
      {"--alert-colour", true, [](Settings& s, const std::string& v) {
         SetColourPair(s.alertForeground, s.alertBackground, v, "--alert-colour");
       }},
      {"--sysop-command", true, AddSysopCommand},
      {"--paging", true, SetPaging},
      {"--paging-mode", true, Number(&Settings::pagingMode, 0, 255, "--paging-mode")},
      {"--bbs-name", true, String(&Settings::bbsName)},
      {"--sysop", true, String(&Settings::sysopName)},
      {"--no-config", false, Flag(&Settings::writeConfig, false)},
      {"--no-modem", false, Flag(&Settings::writeModem, false)},
      {"--no-exitinfo", false, Flag(&Settings::writeExitInfo, false)},
      {"--no-dorinfo", false, Flag(&Settings::writeDorInfo, false)},
      {"--no-useron", false, Flag(&Settings::writeUserOn, false)},
      {"--no-language", false, Flag(&Settings::writeLanguage, false)},
      {"--no-limits", false, Flag(&Settings::writeLimits, false)},
      {"--no-pagestat", false, Flag(&Settings::writePageStat, false)},
      {"--config-in-start-dir", false, Flag(&Settings::configInStartDir, true)},
      {"--dos-paths", false, Flag(&Settings::dosPaths, true)},
      {"--caller-useron-line", true, [](Settings& s, const std::string& v) {
         s.callerUserOnLine = static_cast<int>(ParseNumber(v, 0, 255, "--caller-useron-line"));
         s.callerUserOnLineGiven = true;
       }},
      {"--other-caller", true, AddOtherCaller},
      {"--add-language", true, AddLanguage},
      {"--ral-text", true, AddRalText},
      {"--ral-colour", true, Number(&Settings::ralColour, 0, 255, "--ral-colour")},
      {"--limit", true, AddLimit},
      {"--file-group", true, [](Settings& s, const std::string& v) { s.fileGroups.push_back({v}); }},
      {"--msg-group", true, [](Settings& s, const std::string& v) { s.msgGroups.push_back({v}); }},
      {"--msginfo", true, SetMsgInfo},
      {"--node-message", true, [](Settings& s, const std::string& v) { s.nodeMessages.push_back(v); }},
      {"--door", true, String(&Settings::doorBinary)},
      {"--door-files", true, String(&Settings::doorFilesDir)},
      {"--print-env", false, Flag(&Settings::printEnv, true)},
  };
  return options;
}

const Option* FindOption(std::string_view name) {
  for (const Option& option : Options()) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

void CheckUserOnLines(const Settings& s) {
  std::set<int> taken;
  if (s.callerUserOnLine > 0) taken.insert(s.callerUserOnLine);
  for (const OtherCaller& other : s.otherCallers) {
    if (!taken.insert(other.line).second) {
      throw UsageError("USERON.BBS line " + std::to_string(other.line) + " is given twice");
    }
  }
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  Settings& s = result.settings;
  bool haveDir = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      result.help = true;
      return result;
    }
    if (arg == "--version") {
      result.version = true;
      return result;
    }
    if (!arg.starts_with("--")) {
      if (haveDir) throw UsageError("only one directory may be given, not also \"" + arg + "\"");
      s.rootDir = arg;
      haveDir = true;
      continue;
    }
    std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    const Option* option = FindOption(name);
    if (option == nullptr) throw UsageError("unknown option " + name);
    std::string value;
    if (option->takesValue) {
      if (eq != std::string::npos) {
        value = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        throw UsageError(name + " needs a value");
      }
    } else if (eq != std::string::npos) {
      throw UsageError(name + " takes no value");
    }
    option->apply(s, value);
  }
  if (!haveDir || s.rootDir.empty()) throw UsageError("no directory given");
  if (!s.callerUserOnLineGiven) s.callerUserOnLine = s.node;
  CheckUserOnLines(s);
  return result;
}

}  // namespace ra_setup
