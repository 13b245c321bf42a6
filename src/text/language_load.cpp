// Loading the caller's language with its fallback chain and its warnings,
// which pause and log: it needs the key input and the log, which the reading
// of texts below them must not.
#include "text/language_load.h"

#include "control/activity_log.h"
#include "control/key_input.h"
#include "door/console_message.h"
#include "door/door.h"
#include "text/language.h"
#include "text/language_file.h"
#include "util/door_end.h"
#include "util/pad_trim.h"

namespace {

constexpr std::uint8_t kFirstLanguage = 1;
constexpr std::uint8_t kDefaultFileLanguage = 0;  // user.language when the default file serves
constexpr std::uint16_t kWarningPauseMs = 1000;
const Text kRequestedUnusable("Unable to use requested .RAL file. Trying language 1.");
const Text kFirstUnusable("Unable to use language 1. Trying ");
const Text kNoLanguageFile("WARNING: Unable to open any .RAL file. Some text may be suppressed!");

// Before the door output device is installed: the local screen only.
void Warn(Door& door, const Text& line, bool pause) {
  if (!door.state.showLanguageWarnings) return;
  WriteConsoleLine(door, line.view());
  if (pause) DoorDelay(door, kWarningPauseMs);
}

// Points the language record at the default .RAL file; false when that file
// is not named or cannot be opened.
bool UseDefaultFile(Door& door) {
  DoorState& s = door.state;
  s.exitInfo.set(exitinfo::user::language, kDefaultFileLanguage);
  s.languageRecord.set(languagera::name, "Default");
  const Text file = Trim(s.defaultLanguageFile).substr(0, languagera::ralFile.width);
  s.languageRecord.set(languagera::ralFile, file);
  if (file.empty()) return false;
  std::unique_ptr<FileHandle> probe;
  return OpenLanguageFile(door, file, probe) == dos_error::kNone;
}

// The chain of languages to try; false when none gives a usable record.
bool FindLanguage(Door& door) {
  DoorState& s = door.state;
  if (s.exitInfo.get(exitinfo::user::language) == 0) s.exitInfo.set(exitinfo::user::language, kFirstLanguage);
  if (ReadLanguageRecord(door, s.exitInfo.get(exitinfo::user::language))) return true;

  Warn(door, kRequestedUnusable, true);
  // The caller keeps the language number asked for: a later visit may find it.
  if (ReadLanguageRecord(door, kFirstLanguage)) return true;

  Warn(door, kFirstUnusable + s.defaultLanguageFile, false);
  if (UseDefaultFile(door)) return true;

  Warn(door, kNoLanguageFile, true);
  if (s.showLanguageWarnings) WriteLogLine(door, kNoLanguageFile);
  return false;
}

// Opens the record's .RAL file for the visit and reads its text count.
void OpenTexts(Door& door) {
  DoorState& s = door.state;
  const Text file = s.languageRecord.get(languagera::ralFile);
  if (file.empty()) return;
  // The file opened a moment ago: failing now is a fault of the system.
  CheckIo(OpenLanguageFile(door, file, s.languageFile));
  // A file too short for its count holds no texts; the built-in ones serve.
  if (!ReadTextCount(*s.languageFile, s.textCount)) {
    s.textCount = 0;
    s.languageFile.reset();
  }
}

}  // namespace

void LoadLanguage(Door& door) {
  CloseLanguage(door);
  if (FindLanguage(door)) OpenTexts(door);
}
