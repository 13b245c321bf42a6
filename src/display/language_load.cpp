// Loading the caller's language with its fallback chain and its warnings,
// which pause and log: it needs the key input and the log, which the reading
// of texts below them must not.
#include "display/language_load.h"

#include <optional>

#include "control/activity_log.h"
#include "control/key_input.h"
#include "call/console_message.h"
#include "display/door_display.h"
#include "texts/language.h"
#include "texts/language_file.h"
#include "util/pad_trim.h"
#include "util/unwind_to_exit.h"

namespace {

constexpr std::uint8_t kFirstLanguage = 1;
constexpr std::uint8_t kDefaultFileLanguage = 0;  // user.language when the default file serves
constexpr std::uint16_t kWarningPauseMs = 1000;
const Text kRequestedUnusable("Unable to use requested .RAL file. Trying language 1.");
const Text kFirstUnusable("Unable to use language 1. Trying ");
const Text kNoLanguageFile("WARNING: Unable to open any .RAL file. Some text may be suppressed!");

// Before the door output device is installed: the local screen only.
void Warn(DoorDisplay& door, const Text& line, bool pause) {
  if (!door.language.showLanguageWarnings) return;
  WriteConsoleLine(door, line.view());
  if (pause) DoorDelay(door, kWarningPauseMs);
}

// Points the language record at the default .RAL file `file`; false when
// that file is not named or cannot be opened. The record's field holds 60
// characters, fewer than a Linux path often has: the file is opened by the
// whole path all the same.
bool UseDefaultFile(DoorDisplay& door, const Text& file) {
  door.call.exitInfo.set(exitinfo::user::language, kDefaultFileLanguage);
  door.language.languageRecord.set(languagera::name, "Default");
  door.language.languageRecord.set(languagera::ralFile, file.substr(0, languagera::ralFile.width));
  if (file.empty()) return false;
  std::unique_ptr<FileHandle> probe;
  return OpenLanguageFile(door, file, probe) == dos_error::kNone;
}

// The chain of languages to try: the .RAL file of the one that serves
// (empty for none: the built-in texts), or nothing when none gives a usable
// record.
std::optional<Text> FindLanguage(DoorDisplay& door) {
  const auto recordFile = [&] { return std::optional(door.language.languageRecord.get(languagera::ralFile)); };
  if (door.call.exitInfo.get(exitinfo::user::language) == 0) door.call.exitInfo.set(exitinfo::user::language, kFirstLanguage);
  if (ReadLanguageRecord(door, door.call.exitInfo.get(exitinfo::user::language))) return recordFile();

  Warn(door, kRequestedUnusable, true);
  // The caller keeps the language number asked for: a later visit may find it.
  if (ReadLanguageRecord(door, kFirstLanguage)) return recordFile();

  Warn(door, kFirstUnusable + door.language.defaultLanguageFile, false);
  const Text defaultFile = Trim(door.language.defaultLanguageFile);
  if (UseDefaultFile(door, defaultFile)) return defaultFile;

  Warn(door, kNoLanguageFile, true);
  if (door.language.showLanguageWarnings) WriteLogLine(door, kNoLanguageFile);
  return std::nullopt;
}

// Opens the language's .RAL file for the visit and reads its text count.
void OpenTexts(DoorDisplay& door, const Text& file) {
  if (file.empty()) return;
  // The file opened a moment ago: failing now is a fault of the system.
  CheckIo(OpenLanguageFile(door, file, door.language.languageFile));
  // A file too short for its count holds no texts; the built-in ones serve.
  if (!ReadTextCount(*door.language.languageFile, door.language.textCount)) {
    door.language.textCount = 0;
    door.language.languageFile.reset();
  }
}

}  // namespace

void LoadLanguage(DoorDisplay& door) {
  CloseLanguage(door);
  if (const std::optional<Text> file = FindLanguage(door)) OpenTexts(door, *file);
}
