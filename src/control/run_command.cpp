// RunCommand: expanding the metacharacters and running the program with the
// door suspended, in a fixed order (the record written before and read back
// after, the line released and taken back, the clock stopped throughout).
#include "control/run_command.h"

#include <array>

#include "call/bbs_detection.h"
#include "call/call_start.h"
#include "call/exit_info_changes.h"
#include "control/status_line.h"
#include "control/time_watch.h"
#include "control/door_control.h"
#include "call/exit_info_io.h"
#include "call/user_on.h"
#include "term/caller_line.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

namespace {
constexpr std::size_t kLongestExpansion = 40;

enum class Effect { None, KeepPort, Swap, ClearWantChat };

struct Metacharacter {
  char letter;  // upper case
  Text (*value)(DoorControl&);
  Effect effect;
};

Text Nothing(DoorControl&) { return {}; }

Text CallerName(DoorControl& door) { return door.call.exitInfo.get(exitinfo::user::name); }

// The whole name when it has no blank, for both halves.
Text FirstName(DoorControl& door) {
  const Text name = CallerName(door);
  const std::size_t blank = name.find(' ');
  return blank == Text::npos ? name : name.substr(0, blank);
}
Text LastName(DoorControl& door) {
  const Text name = CallerName(door);
  const std::size_t blank = name.find(' ');
  return blank == Text::npos ? name : name.substr(blank + 1);
}

// COMSPEC names the command interpreter as on DOS; a Linux host sets SHELL.
Text CommandInterpreter(DoorControl& door) {
  Process& process = door.platform.process;
  for (const char* name : {"COMSPEC", "SHELL"})
    if (auto value = process.GetEnv(name); value && !value->empty()) return Text(*value);
  return "/bin/sh";
}

Text BaudRate(DoorControl& door) { return NumberText(door.call.exitInfo.get(exitinfo::baudRate)); }
Text AnsiFlag(DoorControl& door) { return door.call.ansiOn ? "1" : "0"; }
Text NodeNumber(DoorControl& door) { return NumberText(door.call.nodeNumber); }
Text ComPort(DoorControl& door) { return NumberText(door.call.comPort); }
// Signed: a negative record number reads as "-n", not as "0".
Text UserRecord(DoorControl& door) {
  const std::int16_t record = door.call.exitInfo.get(exitinfo::userRecord);
  return record < 0 ? "-" + NumberText(-static_cast<std::int32_t>(record)) : NumberText(record);
}
Text TimeLeft(DoorControl& door) { return NumberText(door.call.exitInfo.get(exitinfo::timeLimit)); }

constexpr std::array<Metacharacter, 17> kMetacharacters = {{
    {'B', BaudRate, Effect::None},      {'C', CommandInterpreter, Effect::None},
    {'F', FirstName, Effect::None},     {'L', LastName, Effect::None},
    {'G', AnsiFlag, Effect::None},      {'N', NodeNumber, Effect::None},
    {'P', ComPort, Effect::None},       {'R', UserRecord, Effect::None},
    {'T', TimeLeft, Effect::None},      {'H', Nothing, Effect::KeepPort},
    {'M', Nothing, Effect::Swap},       {'#', Nothing, Effect::ClearWantChat},
    {'!', Nothing, Effect::None},       {'0', Nothing, Effect::None},
    {'1', Nothing, Effect::None},       {'A', Nothing, Effect::None},
    {'D', Nothing, Effect::None},
}};

const Metacharacter* FindMetacharacter(char ch) {
  const char letter = UpCaseChar(ch);
  for (const Metacharacter& m : kMetacharacters)
    if (m.letter == letter) return &m;
  return nullptr;
}

void Apply(Effect effect, CommandOptions& options) {
  switch (effect) {
    case Effect::KeepPort: options.keepPort = true; break;
    case Effect::Swap: options.swapRequested = true; break;
    case Effect::ClearWantChat: options.keepWantChat = false; break;
    case Effect::None: break;
  }
}

// A program named by a DOS path (a drive letter or backslashes, as a BBS set
// up under DOS stores it) is found through the kit's path resolution; any
// other name is the host's, looked up on PATH when it has no slash.
std::vector<std::string> ProgramArguments(DoorControl& door, const CommandParts& parts) {
  std::vector<std::string> argv = CommandArguments(parts);
  const Text& program = parts.program;
  const bool dosPath = program.contains('\\') || (program.length() >= 2 && program[1] == ':');
  if (dosPath) {
    std::string host = door.platform.files.Resolve(program.view());
    if (!host.empty()) argv.front() = std::move(host);
  }
  return argv;
}

void RunProgram(DoorControl& door, const CommandParts& parts, const CommandOptions& options) {
  // The sysop's terminal belongs to the program while it runs, as a normal
  // terminal; taking it back redraws the whole local screen.
  door.platform.console.Suspend();
  if (options.swapRequested && door.programs.swapRunHook != kNoHook) {
    door.programs.swapRunProgram = parts.program;
    door.programs.swapRunParameters = parts.parameters;
    door.programs.swapRunHook(door);
  } else if (!parts.program.empty()) {
    door.platform.process.Run(ProgramArguments(door, parts));
  }
  door.platform.console.Resume();
}

void RestartLine(DoorControl& door) {
  if (LocalCall(door) || door.call.exitInfo.get(exitinfo::user::name).empty()) return;
  SetFossilPort(door, static_cast<std::uint16_t>(door.call.comPort - 1));
  InitFossil(door);
}
}  // namespace

Text ExpandMetacharacters(DoorControl& door, const Text& line, CommandOptions& options) {
  Text expanded = line;
  std::size_t i = 0;
  while (i + 1 < expanded.length()) {
    const Metacharacter* m = expanded[i] == '*' ? FindMetacharacter(static_cast<char>(expanded[i + 1])) : nullptr;
    if (m == nullptr) {
      ++i;
      continue;
    }
    const Text value = m->value(door).substr(0, kLongestExpansion);
    Apply(m->effect, options);
    expanded.erase(i, 2);
    expanded.insert(i, value);
    i += value.length();
  }
  return expanded;
}

CommandParts SplitCommand(const Text& expanded) {
  const Text line = TrimLeft(expanded);
  std::size_t end = 0;
  while (end < line.length() && !IsBlank(static_cast<char>(line[end]))) ++end;
  return {line.substr(0, end), end < line.length() ? line.substr(end + 1) : Text()};
}

std::vector<std::string> CommandArguments(const CommandParts& parts) {
  std::vector<std::string> words;
  if (!parts.program.empty()) words.push_back(parts.program.str());
  std::string word;
  for (std::size_t i = 0; i < parts.parameters.length(); ++i) {
    const char ch = static_cast<char>(parts.parameters[i]);
    if (!IsBlank(ch)) {
      word += ch;
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

void RunCommand(DoorControl& door, const Text& line) {
  Process& process = door.platform.process;
  CommandOptions options;
  const Text expanded = ExpandMetacharacters(door, line, options);
  const bool wasFrozen = door.watch.timeFrozen;
  door.watch.timeFrozen = true;
  // The record goes through EXITINFO.BBS only under the BBS that keeps one;
  // a further detector's drop file (DOOR32.SYS) has no write-back.
  const bool handsOverRecord = FindingDetector(door) == 0;
  if (handsOverRecord) WriteExitInfo(door);
  ShowStatusPage(door, kNoStatusPage);
  // The whole path: a Linux directory cut to a DOS length would be another one.
  const std::string returnDir = process.CurrentDir();
  CheckIo(process.ChangeDir(door.call.startDirPlain.view()));
  const CommandParts parts = SplitCommand(expanded);
  RewriteUserOn(door);
  // A DOS door shrank its memory block here and grew it back afterwards; a
  // forked program has memory of its own, so there is nothing to hand over.
  if (!options.keepPort) DeinitFossil(door);
  // A program that keeps the port writes to the same line, and a line
  // writes its queue only before the door sleeps: what the door sent first
  // must be on the line before the program starts.
  if (options.keepPort) door.platform.link.Flush();

  RunProgram(door, parts, options);

  RestartLine(door);
  // The ticks that passed while the program ran are taken up here, with the
  // clock still stopped, so they count neither as minutes used nor as idle
  // time at the next watch.
  CountTicks(door);
  door.keys.idleTicks = 0;
  door.keys.idleMark = 0;
  CheckIo(process.ChangeDir(returnDir));
  if (handsOverRecord) ReadExitInfo(door);
  if (!options.keepWantChat) ClearWantsChat(door);
  ShowStatusPage(door, static_cast<std::uint8_t>(door.call.exitInfo.get(exitinfo::statusLine) + kForcedRedraw));
  door.watch.timeFrozen = wasFrozen;
  RewriteUserOn(door);
}
