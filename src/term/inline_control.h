// The control-character codes of the BBS's text files: 06h and 0Bh with the
// character after them, the single control characters that act, and the
// collections (file name, command line, colour, text number) they open.
#pragma once

#include "util/text.h"

class Door;

// What ch shows once no backquote code holds it: the state that is open
// takes it first, else the character itself or its code's effect.
Text ExpandControlCode(Door& door, char ch);
