// LANGUAGE.RA records and .RAL texts read by position. Reads of a .RAL file
// never end the door: a text that cannot be read comes back marked unread.
#include "texts/language_file.h"

#include <algorithm>
#include <array>
#include <span>

#include "texts/door_texts.h"
#include "call/language_record.h"
#include "util/unwind_to_exit.h"

namespace {

// Exactly into.size() bytes at pos, or false.
bool ReadAt(FileHandle& file, std::uint64_t pos, std::span<std::uint8_t> into) {
  std::size_t got = 0;
  return file.Seek(pos) == dos_error::kNone && file.Read(into, got) == dos_error::kNone &&
         got == into.size();
}

bool ReadWord(FileHandle& file, std::uint64_t pos, std::uint16_t& word) {
  std::array<std::uint8_t, 2> bytes{};
  if (!ReadAt(file, pos, bytes)) return false;
  word = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  return true;
}

// Where the entry of text n starts: the index word folds 255 positions into
// every 256 values, so w - w div 256 undoes it.
bool EntryStart(FileHandle& file, std::uint32_t number, std::uint64_t& start) {
  std::uint16_t word = 0;
  if (!ReadWord(file, 2ull * number, word)) return false;
  start = word - word / 256u;
  return true;
}

bool EntryEnd(FileHandle& file, std::uint16_t count, std::uint16_t number, std::uint64_t& end) {
  if (number == count) return file.Size(end) == dos_error::kNone;
  return EntryStart(file, number + 1u, end);
}

bool IsTrailingFill(char ch) { return ch == '\0' || ch == '\xFF'; }

bool OpenLanguageList(DoorTexts& door, std::unique_ptr<FileHandle>& list) {
  for (const Text& dir : {door.call.startDir, door.call.bbsDir}) {
    if (OpenLanguageFile(door, dir + "Language.Ra", list) == dos_error::kNone) return true;
  }
  return false;
}

}  // namespace

int OpenLanguageFile(DoorTexts& door, const Text& path, std::unique_ptr<FileHandle>& file) {
  return door.platform.files.Open(path.view(), Access::Read, Share::DenyWrite, Disposition::OpenExisting,
                                  file);
}

bool ReadLanguageRecord(DoorTexts& door, std::uint8_t language) {
  std::unique_ptr<FileHandle> list;
  if (!OpenLanguageList(door, list)) return false;
  std::uint64_t size = 0;
  CheckIo(list->Size(size));
  // A partial record at the end of the file is not a language.
  if (language == 0 || language > size / languagera::kRecordSize) return false;

  LanguageRecord& record = door.language.languageRecord;
  CheckIo(list->Seek((language - 1u) * std::uint64_t{languagera::kRecordSize}));
  std::size_t got = 0;
  CheckIo(list->Read(record.bytes(), got));
  if (got != languagera::kRecordSize) RunTimeError(dos_error::kReadError);
  list.reset();

  const Text ral = record.get(languagera::ralFile);
  if (ral.empty()) return true;
  std::unique_ptr<FileHandle> probe;
  return OpenLanguageFile(door, ral, probe) == dos_error::kNone;
}

bool ReadTextCount(FileHandle& ral, std::uint16_t& count) { return ReadWord(ral, 0, count); }

StoredText ReadStoredText(FileHandle& ral, std::uint16_t count, std::uint16_t number) {
  StoredText stored;
  std::uint64_t start = 0, end = 0;
  if (number == 0 || number > count) return stored;
  if (!EntryStart(ral, number, start) || !EntryEnd(ral, count, number, end)) return stored;
  // Every entry holds at least its colour byte; one that ends before that is
  // a damaged index, not a text.
  if (end <= start) return stored;
  // A text has at most 255 characters; a longer entry gives its first 255.
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(end - start - 1, Text::kMaxLength));
  std::array<std::uint8_t, 1 + Text::kMaxLength> entry{};
  if (!ReadAt(ral, start, std::span(entry.data(), 1 + length))) return stored;

  stored.readOk = true;
  stored.colour = entry[0];
  stored.chars = Text::OfBytes(entry.data() + 1, length);
  stored.keyed = stored.chars.contains('\xFF');
  std::size_t kept = stored.chars.length();
  while (kept > 0 && IsTrailingFill(static_cast<char>(stored.chars[kept - 1]))) --kept;
  stored.chars.truncate(kept);
  return stored;
}
