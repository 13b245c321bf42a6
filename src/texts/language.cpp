// Reading texts from the open .RAL file with the built-in texts behind it.
#include "texts/language.h"

#include "call/exit_info_changes.h"
#include "texts/door_texts.h"
#include "texts/builtin_texts.h"
#include "texts/language_colour.h"
#include "texts/language_file.h"
#include "util/unwind_to_exit.h"

namespace {
constexpr std::uint8_t kDefaultFileLanguage = 0;  // user.language when the default file serves
}  // namespace

Text GetText(DoorTexts& door, int number) {
  // Text numbers are 16-bit.
  const auto n = static_cast<std::uint16_t>(number);
  Text text;
  if (n >= 1 && n <= door.language.textCount && door.language.languageFile) {
    const StoredText stored = ReadStoredText(*door.language.languageFile, door.language.textCount, n);
    if (!stored.readOk) return {};
    text = door.language.useTextColours ? ColouredText(stored.chars, stored.colour, stored.keyed) : stored.chars;
  }
  if (text.empty()) text = BuiltInTextFor(n);
  return text;
}

void CloseLanguage(DoorTexts& door) {
  door.language.languageFile.reset();
  door.language.textCount = 0;
}

void OpenLanguageTexts(DoorTexts& door, const Text& file) {
  if (file.empty()) return;
  // The file opened a moment ago: failing now is a fault of the system.
  CheckIo(OpenLanguageFile(door, file, door.language.languageFile));
  // A file too short for its count holds no texts; the built-in ones serve.
  if (!ReadTextCount(*door.language.languageFile, door.language.textCount)) {
    door.language.textCount = 0;
    door.language.languageFile.reset();
  }
}

// The record's field holds 60 characters, fewer than a Linux path often
// has: the file is opened by the whole path all the same.
bool UseDefaultLanguageFile(DoorTexts& door, const Text& file) {
  SetCallersLanguage(door, kDefaultFileLanguage);
  door.language.languageRecord.set(languagera::name, "Default");
  door.language.languageRecord.set(languagera::ralFile, file.substr(0, languagera::ralFile.width));
  if (file.empty()) return false;
  std::unique_ptr<FileHandle> probe;
  return OpenLanguageFile(door, file, probe) == dos_error::kNone;
}

void SetDefaultLanguageFile(DoorTexts& door, const Text& file) { door.language.defaultLanguageFile = file; }

const Text& DefaultLanguageFile(const DoorTexts& door) { return door.language.defaultLanguageFile; }

bool LanguageWarningsShown(const DoorTexts& door) { return door.language.showLanguageWarnings; }

const LanguageRecord& LanguageInUse(const DoorTexts& door) { return door.language.languageRecord; }

bool LanguageFileOpen(const DoorTexts& door) { return door.language.languageFile != nullptr; }

std::uint16_t LanguageFileTextCount(const DoorTexts& door) { return door.language.textCount; }

void UseQuietDefaultLanguage(DoorTexts& door, const Text& file) {
  door.language.defaultLanguageFile = file;
  door.language.showLanguageWarnings = false;
}
