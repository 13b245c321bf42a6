// The texts inline codes put in their own place: language texts with their
// colour codes carried out, the caller's fields (06h and the character after
// it: the caller's record, EXITINFO.BBS, and the door's state) and the system
// items (0Bh and the character after it: counters of the BBS, today's date
// and time, the node, hanging up). The selectors of 0Bh that open a longer
// collection ("[", "]", "!") are the expander's own.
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

// The field selected by `selector` (already upper case); empty for a
// character that selects none.
Text CallerField(DoorTerminal& door, char selector);

// The item selected by `selector` (already upper case): its text, or the
// empty text after an item that only acts.
Text SystemItem(DoorTerminal& door, char selector);
