// Writing the activity log and the node activity file. Every line is its own
// open, write and close; the log is opened for appending and each line goes
// in one write, so nodes sharing one log interleave whole lines.
#include "control/activity_log.h"

#include <memory>
#include <string>
#include <string_view>

#include "call/clock_text.h"
#include "control/door_control.h"
#include "platform/files/files.h"
#include "term/inline_backquote.h"
#include "texts/month_names.h"
#include "util/text_ops.h"

namespace {
constexpr std::size_t kLogDateLength = 6;  // "25-Dec" of "25-Dec-97"
constexpr std::size_t kActivityLength = 70;

// The month name is the caller's language's (the built-in one while no
// language file is open), without the colour code the language may give it:
// the log is read as plain text, and a code would push the name out of the
// six characters kept.
Text LogDate(DoorControl& door) {
  const TextLookup language = LanguageTexts(door);
  const TextLookup plainNames = [&language](int number) { return StripBackquoteCodes(language(number)); };
  return FormatDate(door, DateText(door.platform.clock), kDayMonthNameYear, plainNames).substr(0, kLogDateLength);
}

// Writes the line and its end in one write; errors are ignored by design.
void WriteFile(DoorControl& door, const Text& path, Disposition disposition, std::string_view line) {
  std::unique_ptr<FileHandle> file;
  if (door.platform.files.Open(path.view(), Access::Write, Share::Compatibility, disposition, file) !=
      dos_error::kNone) {
    return;
  }
  std::string bytes = std::string(line) + "\r\n";
  file->Write({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}
}  // namespace

Text LogFilePath(const DoorControl& door) {
  Text path = door.call.bbsConfig.get(config::logPath);
  // Still the door's own default (no CONFIG.RA replaced it): the whole of it.
  if (path == door.call.defaultLogPath.substr(0, config::logPath.width)) path = door.call.defaultLogPath;
  // The node's mark in either case; the rest keeps the configured spelling,
  // which on a host that tells "b" from "B" is the one folder meant.
  if (std::size_t at = UpperText(path).find(Text("*N")); at != Text::npos) {
    path.erase(at, 2);
    path.insert(at, NumberText(door.call.nodeNumber));
  }
  return path;
}

Text ActivityFilePath(const DoorControl& door) {
  Text dir = AddBackslash(door.call.bbsConfig.get(config::semaphoreDir));
  if (dir.empty()) dir = door.call.bbsDir;
  return dir + "UserDoes." + NumberText(door.call.nodeNumber);
}

std::string LogLineText(DoorControl& door, const Text& text) {
  const bool shortStyle = door.call.bbsConfig.get(config::shortLogStyle);
  std::string line = "> ";
  if (!shortStyle) line += LogDate(door).str() + " ";
  line += TimeText(door.platform.clock, true, false).str() + " ";
  line += shortStyle ? std::string(" ") : "RA" + PadLeft(NumberText(door.call.nodeNumber), 2, '0').str() + " ";
  return line + text.str();
}

void WriteLogLine(DoorControl& door, const Text& text) {
  WriteFile(door, LogFilePath(door), Disposition::AppendOrCreate, LogLineText(door, text));
}

void WriteActivity(DoorControl& door, const Text& text) {
  if (!door.call.bbsConfig.get(config::multiLine)) return;
  WriteFile(door, ActivityFilePath(door), Disposition::CreateOrTruncate,
            text.substr(0, kActivityLength).view());
}

void RemoveActivity(DoorControl& door) { door.platform.files.Delete(ActivityFilePath(door).view()); }
