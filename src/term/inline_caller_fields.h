// Caller fields: what 06h and the character after it show from the caller's
// record (EXITINFO.BBS) and the door's state.
#pragma once

#include "util/text.h"

class DoorTerminal;

// The field selected by `selector` (already upper case); empty for a
// character that selects none.
Text CallerField(DoorTerminal& door, char selector);
