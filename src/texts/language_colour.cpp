// Putting a language text's colour into it as an attribute code.
#include "texts/language_colour.h"

#include "util/number_text.h"

Text AttributeCode(std::uint8_t attribute) { return Text("`A") + NumberText(attribute) + ":"; }

Text ColouredText(const Text& text, std::uint8_t colour, bool keyed) {
  if (colour == 0) return text;
  std::size_t at = 0;
  if (keyed) {
    const std::size_t space = text.find(' ');
    if (space != Text::npos) at = space + 1;
  }
  // Text::insert keeps the first 255 characters of the result.
  Text coloured = text;
  coloured.insert(at, AttributeCode(colour));
  return coloured;
}
