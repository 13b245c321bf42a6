// Dates in the caller's language: FormatDate with its month names taken
// from the language texts (384 for January to 395 for December).
#pragma once

#include <cstdint>

#include "texts/date_format.h"

class DoorTexts;

// A lookup of language texts by number, for FormatDate's month names.
TextLookup LanguageTexts(DoorTexts& door);

// FormatDate of the caller (format 0 is the caller's own) with month names
// from the language; a name that carries a colour code keeps it.
Text FormatDateInLanguage(DoorTexts& door, const Text& storedDate, std::uint8_t format);
