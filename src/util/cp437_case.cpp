// Upper case in code page 437, from one 256-entry table built at compile time.
#include "util/cp437_case.h"

#include <array>
#include <cstdint>

namespace {

struct CasePair {
  std::uint8_t lower;
  std::uint8_t upper;
};

// The lower-case letters of code page 437 that have a capital in it. The
// other accented small letters (a with circumflex, e with grave, ...) have
// none there and stay as they are.
constexpr CasePair kAccentedPairs[] = {
    {0x81, 0x9A},  // u with diaeresis
    {0x82, 0x90},  // e with acute
    {0x84, 0x8E},  // a with diaeresis
    {0x86, 0x8F},  // a with ring
    {0x87, 0x80},  // c with cedilla
    {0x91, 0x92},  // ae ligature
    {0x94, 0x99},  // o with diaeresis
    {0xA4, 0xA5},  // n with tilde
};

constexpr std::array<std::uint8_t, 256> BuildUpperTable() {
  std::array<std::uint8_t, 256> table{};
  for (int ch = 0; ch < 256; ++ch) table[ch] = static_cast<std::uint8_t>(ch);
  for (int ch = 'a'; ch <= 'z'; ++ch) table[ch] = static_cast<std::uint8_t>(ch - 32);
  for (const CasePair& pair : kAccentedPairs) table[pair.lower] = pair.upper;
  return table;
}

constexpr std::array<std::uint8_t, 256> kUpper = BuildUpperTable();

}  // namespace

char UpCaseChar(char ch) { return static_cast<char>(kUpper[static_cast<std::uint8_t>(ch)]); }

Text UpperText(Text text) {
  for (std::size_t i = 0; i < text.length(); ++i) text.at(i) = UpCaseChar(text.at(i));
  return text;
}
