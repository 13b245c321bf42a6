// Reading texts from the open .RAL file with the built-in texts behind it.
#include "texts/language.h"

#include "texts/door_texts.h"
#include "texts/builtin_texts.h"
#include "texts/language_colour.h"
#include "texts/language_file.h"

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
