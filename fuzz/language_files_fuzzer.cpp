// Fuzz target: the language files at any length and with any contents:
// LANGUAGE.RA (the list of languages) and the .RAL file it names, loaded for
// several languages, each with every text read back.
//
// Input: byte 0 picks the file (bit 0: 0 LANGUAGE.RA, 1 ENGLISH.RAL); byte 1
// is a further language number to load; the rest is the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "lifecycle/door.h"
#include "call/exit_info.h"
#include "lifecycle/start_door.h"
#include "fuzz_bbs.h"
#include "texts/language.h"
#include "display/language_load.h"

namespace {

// Texts 1 to this are read one by one, and the few around the file's own
// count: a count of 65535 read text by text would make one input take a
// second, and the reader's handling of the last index entries is what the
// band at the end covers.
constexpr int kTextsReadInFull = 1024;

const char* const kFiles[] = {"RA/LANGUAGE.RA", "RA/ENGLISH.RAL"};

fuzz::Installation& Bbs() {
  static fuzz::Installation installation({});
  return installation;
}

std::uint8_t extraLanguage = 0;

void ReadEveryText(Door& door) {
  const int count = door.language.textCount;
  for (int n = -1; n <= std::min(count, kTextsReadInFull) + 1; ++n) GetText(door, n);
  for (int n = std::max(count - 2, 0); n <= count + 2; ++n) GetText(door, n);
  GetText(door, 65535);
  GetText(door, 65536);
}

void LoadLanguages(Door& door) {
  StartDoor(door);
  for (std::uint8_t language : {std::uint8_t{1}, std::uint8_t{0}, std::uint8_t{2}, extraLanguage}) {
    door.call.exitInfo.set(exitinfo::user::language, language);
    LoadLanguage(door);
    ReadEveryText(door);
  }
  CloseLanguage(door);
  ReadEveryText(door);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const char* file = kFiles[data[0] & 1];
  extraLanguage = data[1];

  fuzz::Installation& bbs = Bbs();
  bbs.Restore();
  bbs.Write(file, std::span(data + 2, size - 2));
  fuzz::FuzzDoor door(bbs);
  door.Run(LoadLanguages);
  return 0;
}
