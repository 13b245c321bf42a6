// Showing the BBS's stored dates (eight characters: month, separator, day,
// separator, two-digit year) in a caller's date format, and a flag set as
// eight "X" or "-" characters. Character positions count from 1 in comments,
// as in the BBS's own description of a stored date.
#pragma once

#include <cstdint>
#include <functional>

#include "util/text.h"

class DoorTexts;

// A language text by its number; FormatDate asks it for the month names.
using TextLookup = std::function<Text(int textNumber)>;

// Text numbers of the month names: January is 384, December 395.
inline constexpr int kFirstMonthNameText = 384;

// The built-in month names "Jan" to "Dec" for texts 384 to 395, and the empty
// text for any other number: what the door shows until language texts load.
Text BuiltInMonthName(int textNumber);

// The date formats a caller can choose.
enum DateFormat : std::uint8_t {
  kCallersOwnFormat = 0,  // as an argument: take the caller's choice
  kDayMonthYear = 1,      // "25-12-97 "
  kMonthDayYear = 2,      // "12-25-97 "
  kYearMonthDay = 3,      // "97-12-25 "
  kDayMonthNameYear = 4,  // "25-Dec-97"
};

// The stored date in the given format; format 0 means ownFormat, and a format
// outside 1 to 4 (either way) means format 4. A date whose month is not 1 to
// 12, whose day is not 1 to 31 or whose year is not 0 to 99 gives "Invalid  ".
// The day is not checked against the month's length.
Text FormatDate(const Text& storedDate, std::uint8_t format, std::uint8_t ownFormat,
                const TextLookup& monthNames = BuiltInMonthName);

// The same with the caller's own format taken from the caller's record.
Text FormatDate(DoorTexts& door, const Text& storedDate, std::uint8_t format,
                const TextLookup& monthNames = BuiltInMonthName);

// Flag 1 (the lowest bit) to flag 8 as "X" when set and "-" when clear.
Text FlagsText(std::uint8_t flags);
