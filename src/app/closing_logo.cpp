// The logo drawn in placeholders that read in the source, turned into the
// block characters once: "#" full block, "_" lower half, "^" upper half,
// "%" dark shade, "." light shade; everything else stands for itself.
#include "app/closing_logo.h"

#include <string_view>

namespace {

constexpr std::array<std::string_view, kLogoRows> kArt = {
    "        #    # _####_ _##### #  _#^        ",
    "        ^#  #^ #    # ^####_ ####          ",
    "         ^##^  ^####^ #####^ #  ^#_        ",
    "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%",  // the credit line is written over this band
    "         ....  ...... ...... .  ...        ",
    "        ..  .. .    . ...... ....          ",
    "^^^^^^^^^^^^^^^^ Dec 1996 ^^^^^^^^^^^^^^^^^",
};

char BlockFor(char placeholder) {
  switch (placeholder) {
    case '#': return '\xdb';
    case '_': return '\xdc';
    case '^': return '\xdf';
    case '%': return '\xb2';
    case '.': return '\xb0';
    default: return placeholder;
  }
}

std::array<Text, kLogoRows> Render() {
  std::array<Text, kLogoRows> rows;
  for (std::size_t r = 0; r < kLogoRows; ++r) {
    for (char c : kArt[r]) rows[r] += BlockFor(c);
  }
  return rows;
}

}  // namespace

const std::array<Text, kLogoRows>& ClosingLogo() {
  static const std::array<Text, kLogoRows> rows = Render();
  return rows;
}
