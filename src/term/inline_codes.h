// The seam where the door output device expands inline codes, one character
// at a time. The codes themselves (backquote codes, user and system
// information, macros) come with the language texts; until they are built
// every character passes unchanged.
#pragma once

#include "util/text.h"

class Door;

// The text to show in place of ch: the character itself, nothing while a
// code is being collected, or a code's expansion.
Text ExpandCode(Door& door, char ch);
