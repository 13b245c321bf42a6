// System items: what 0Bh and the character after it show or do (counters of
// the BBS, today's date and time, the node, hanging up). The selectors that
// open a longer collection ("[", "]", "!") are the expander's own.
#pragma once

#include "util/text.h"

class DoorTerminal;

// The item selected by `selector` (already upper case): its text, or the
// empty text after an item that only acts.
Text SystemItem(DoorTerminal& door, char selector);
