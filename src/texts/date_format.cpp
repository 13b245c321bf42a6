// Stored dates in a caller's format, and flag sets as text.
#include "texts/date_format.h"

#include <array>

#include "texts/door_texts.h"
#include "call/exit_info.h"
#include "util/number_text.h"
#include "util/pad_trim.h"

namespace {

constexpr std::size_t kStoredDateLength = 8;
const Text kInvalidDate("Invalid  ");

// The fields of a stored date as it was written, before any reading.
struct StoredFields {
  Text month, day, year;
};

StoredFields Fields(const Text& date) {
  return {date.substr(0, 2), date.substr(3, 2), date.substr(6, 2)};
}

// A field's number kept to 8 bits, so "-1" reads as 255 and fails the range
// checks instead of passing them.
std::uint8_t FieldValue(const Text& field) { return static_cast<std::uint8_t>(TextToNumber(field)); }

std::uint8_t ChosenFormat(std::uint8_t format, std::uint8_t ownFormat) {
  if (format == kCallersOwnFormat) format = ownFormat;
  if (format < kDayMonthYear || format > kDayMonthNameYear) format = kDayMonthNameYear;
  return format;
}

Text JoinWithDashes(const Text& first, const Text& second, const Text& third) {
  return first + "-" + second + "-" + third + " ";
}

}  // namespace

Text BuiltInMonthName(int textNumber) {
  static const std::array<const char*, 12> kNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int index = textNumber - kFirstMonthNameText;
  if (index < 0 || index >= static_cast<int>(kNames.size())) return {};
  return Text(kNames[static_cast<std::size_t>(index)]);
}

Text FormatDate(const Text& storedDate, std::uint8_t format, std::uint8_t ownFormat,
                const TextLookup& monthNames) {
  Text date = storedDate.substr(0, kStoredDateLength);
  StoredFields fields = Fields(date);
  std::uint8_t month = FieldValue(fields.month);
  std::uint8_t day = FieldValue(fields.day);
  std::uint8_t year = FieldValue(fields.year);
  if (month < 1 || month > 12 || day < 1 || day > 31 || year > 99) return kInvalidDate;

  switch (ChosenFormat(format, ownFormat)) {
    case kDayMonthYear:
      return JoinWithDashes(fields.day, fields.month, fields.year);
    case kMonthDayYear:
      return JoinWithDashes(fields.month, fields.day, fields.year);
    case kYearMonthDay:
      return JoinWithDashes(fields.year, fields.month, fields.day);
    default:
      // Positions 4 to 6 are the day and the separator after it, 6 to 8 that
      // same separator and the year: the date's own separator on both sides.
      return date.substr(3, 3) + monthNames(kFirstMonthNameText - 1 + month) + date.substr(5, 3);
  }
}

Text FormatDate(DoorTexts& door, const Text& storedDate, std::uint8_t format, const TextLookup& monthNames) {
  return FormatDate(storedDate, format, door.call.exitInfo.get(exitinfo::user::dateFormat), monthNames);
}

Text FlagsText(std::uint8_t flags) {
  Text text;
  for (unsigned rest = flags; rest != 0; rest >>= 1) text += (rest & 1) ? 'X' : '-';
  return PadRight(text, 8, '-');
}
