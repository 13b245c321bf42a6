// System items: what 0Bh and the character after it show or do (counters of
// the BBS, today's date and time, the node, and the codes that open a longer
// collection).
#pragma once

#include "util/text.h"

class Door;

// The item selected by `selector` (already upper case): its text, or the
// empty text after an item that only acts or opens a collection.
Text SystemItem(Door& door, char selector);
