// A language text's colour as an inline attribute code (a backquote, "A",
// the attribute in decimal, ":"), which the inline-code expander turns into
// the colour on both screens.
#pragma once

#include <cstdint>

#include "util/text.h"

// The attribute code for a PC text attribute: "`A14:" for 14.
Text AttributeCode(std::uint8_t attribute);

// The text with the code for its colour put in: in front of it, or for a
// keyed text (one that begins with its answer keys) right after its first
// space, so the keys stay first; a keyed text without a space gets it in
// front. Colour 0 means no colour: the text comes back as it is. The result
// is cut at 255 characters.
Text ColouredText(const Text& text, std::uint8_t colour, bool keyed);
