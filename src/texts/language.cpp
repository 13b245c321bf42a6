// Reading texts from the open .RAL file with the built-in texts behind it.
#include "texts/language.h"

#include "lifecycle/door.h"
#include "texts/builtin_texts.h"
#include "texts/language_colour.h"
#include "texts/language_file.h"

Text GetText(Door& door, int number) {
  DoorState& s = door.state;
  // Text numbers are 16-bit.
  const auto n = static_cast<std::uint16_t>(number);
  Text text;
  if (n >= 1 && n <= s.textCount && s.languageFile) {
    const StoredText stored = ReadStoredText(*s.languageFile, s.textCount, n);
    if (!stored.readOk) return {};
    text = s.useTextColours ? ColouredText(stored.chars, stored.colour, stored.keyed) : stored.chars;
  }
  if (text.empty()) text = BuiltInTextFor(n);
  return text;
}

void CloseLanguage(Door& door) {
  door.state.languageFile.reset();
  door.state.textCount = 0;
}
