// Numbers as text and back.
#include "util/number_text.h"

#include <optional>

#include "util/cp437_case.h"
#include "util/pad_trim.h"

namespace {

constexpr std::uint64_t kLargestMagnitude = 2147483648u;  // of -2147483648

int HexValue(char ch) {
  auto at = HexDigits.find(UpCaseChar(ch));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool IsDecimalDigit(char ch) { return ch >= '0' && ch <= '9'; }

std::optional<std::int32_t> ReadHexadecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char ch : digits) {
    int digit = HexValue(ch);
    if (digit < 0) return std::nullopt;
    // A set top nibble would be shifted out: a digit lost off the top.
    if (value > 0x0FFFFFFFu) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  // Unsigned negation wraps as the 32-bit arithmetic of the original does,
  // so -$80000000 is -2147483648 rather than an overflow.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ReadDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char ch : digits) {
    if (!IsDecimalDigit(ch)) return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(ch - '0');
    // Stopping here keeps the 64-bit sum from overflowing on long inputs.
    if (magnitude > kLargestMagnitude) return std::nullopt;
  }
  if (!negative && magnitude == kLargestMagnitude) return std::nullopt;
  auto signedValue = static_cast<std::int64_t>(magnitude);
  return static_cast<std::int32_t>(negative ? -signedValue : signedValue);
}

std::optional<std::int32_t> ReadNumber(std::string_view chars) {
  bool negative = false;
  if (!chars.empty() && (chars.front() == '+' || chars.front() == '-')) {
    negative = chars.front() == '-';
    chars.remove_prefix(1);
  }
  if (chars.empty()) return std::nullopt;
  if (chars.front() == '$') return ReadHexadecimal(chars.substr(1), negative);
  return ReadDecimal(chars, negative);
}

}  // namespace

Text NumberText(std::int32_t value) {
  Text digits;
  while (value > 0) {
    digits.insert(0, Text::OfChar(static_cast<char>('0' + value % 10)));
    value /= 10;
  }
  return digits.empty() ? Text("0") : digits;
}

std::int32_t TextToNumber(const Text& text) { return ReadNumber(Trim(text).view()).value_or(0); }

Text HexByte(std::uint8_t value) {
  Text result;
  result += HexDigits[value / 16];
  result += HexDigits[value % 16];
  return result;
}

std::uint8_t HexToByte(const Text& text) {
  std::uint8_t value = 0;
  for (char ch : text.view()) {
    int digit = HexValue(ch);
    if (digit >= 0) value = static_cast<std::uint8_t>(value * 16 + digit);
  }
  return value;
}
