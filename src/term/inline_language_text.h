// Language texts shown by inline codes: their colour code carried out rather
// than shown as characters.
#pragma once

#include "util/text.h"

class DoorTerminal;

// GetText of `number` with its backquote codes carried out at once; the
// visible characters are the result.
Text ShownText(DoorTerminal& door, int number);
// The same for any text that may carry language colour codes (a date with a
// month name from the language, say).
Text ShownLanguageText(DoorTerminal& door, const Text& text);
// GetText(117) when set, GetText(118) otherwise, shown as above.
Text YesNoText(DoorTerminal& door, bool set);
