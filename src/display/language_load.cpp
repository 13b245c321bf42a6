// Loading the caller's language with its fallback chain and its warnings,
// which pause and log: it needs the key input and the log, which the reading
// of texts below them must not.
#include "display/language_load.h"

#include <optional>

#include "call/exit_info_changes.h"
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
constexpr std::uint16_t kWarningPauseMs = 1000;
const Text kRequestedUnusable("Unable to use requested .RAL file. Trying language 1.");
const Text kFirstUnusable("Unable to use language 1. Trying ");
const Text kNoLanguageFile("WARNING: Unable to open any .RAL file. Some text may be suppressed!");

// Before the door output device is installed: the local screen only.
void Warn(DoorDisplay& door, const Text& line, bool pause) {
  if (!LanguageWarningsShown(door)) return;
  WriteConsoleLine(door, line.view());
  if (pause) DoorDelay(door, kWarningPauseMs);
}

// The chain of languages to try: the .RAL file of the one that serves
// (empty for none: the built-in texts), or nothing when none gives a usable
// record.
std::optional<Text> FindLanguage(DoorDisplay& door) {
  const auto recordFile = [&] { return std::optional(LanguageInUse(door).get(languagera::ralFile)); };
  if (door.call.exitInfo.get(exitinfo::user::language) == 0) SetCallersLanguage(door, kFirstLanguage);
  if (ReadLanguageRecord(door, door.call.exitInfo.get(exitinfo::user::language))) return recordFile();

  Warn(door, kRequestedUnusable, true);
  // The caller keeps the language number asked for: a later visit may find it.
  if (ReadLanguageRecord(door, kFirstLanguage)) return recordFile();

  Warn(door, kFirstUnusable + DefaultLanguageFile(door), false);
  const Text defaultFile = Trim(DefaultLanguageFile(door));
  if (UseDefaultLanguageFile(door, defaultFile)) return defaultFile;

  Warn(door, kNoLanguageFile, true);
  if (LanguageWarningsShown(door)) WriteLogLine(door, kNoLanguageFile);
  return std::nullopt;
}

}  // namespace

void LoadLanguage(DoorDisplay& door) {
  CloseLanguage(door);
  if (const std::optional<Text> file = FindLanguage(door)) OpenLanguageTexts(door, *file);
}
