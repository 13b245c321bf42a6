// Month names for stored dates from the language texts.
#include "text/month_names.h"

#include "text/language.h"

TextLookup LanguageTexts(Door& door) {
  return [&door](int textNumber) { return GetText(door, textNumber); };
}

Text FormatDateInLanguage(Door& door, const Text& storedDate, std::uint8_t format) {
  return FormatDate(door, storedDate, format, LanguageTexts(door));
}
