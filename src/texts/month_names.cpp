// Month names for stored dates from the language texts.
#include "texts/month_names.h"

#include "texts/language.h"

TextLookup LanguageTexts(DoorTexts& door) {
  return [&door](int textNumber) { return GetText(door, textNumber); };
}

Text FormatDateInLanguage(DoorTexts& door, const Text& storedDate, std::uint8_t format) {
  return FormatDate(door, storedDate, format, LanguageTexts(door));
}
