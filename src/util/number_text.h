// Numbers as text and back: decimal without sign or fill, the kit's strict
// reading of a whole number (decimal or "$" hexadecimal), and two-digit
// hexadecimal bytes. Positions in HexDigits count from 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/text.h"

// The digits of base 16 in upper case, shared by HexByte and HexToByte.
inline constexpr std::string_view HexDigits = "0123456789ABCDEF";

// Decimal digits of a value above zero, without sign or leading zeros; zero
// and every negative value give "0".
Text NumberText(std::int32_t value);

// The trimmed text read as a whole number: an optional "+" or "-", then
// either decimal digits within the signed 32-bit range or "$" and at most 32
// bits of hexadecimal digits (taken as a signed value, so $FFFFFFFF is -1).
// Anything else, an empty text or a lone sign included, gives 0.
std::int32_t TextToNumber(const Text& text);

// Exactly two upper-case hexadecimal digits, high half first.
Text HexByte(std::uint8_t value);

// The value of the hexadecimal digits in the text (either case) kept to 8
// bits, so only the last two digits count; other characters are skipped.
std::uint8_t HexToByte(const Text& text);
