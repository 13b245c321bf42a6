// Carrying out what a complete inline code asks of the door: showing a file,
// running a command, waiting, colours and screen operations, and the texts
// of caller fields, system items and language texts.
#pragma once

#include "term/inline_codes.h"
#include "util/text.h"

class DoorTerminal;

// Carries the action out; returns the text to show in the code's place (a
// field's, an item's or a language text's), shown as it stands.
Text CarryOutInlineAction(DoorTerminal& door, const InlineAction& action);
