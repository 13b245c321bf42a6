// Language texts by number: from the caller's .RAL file, with built-in texts
// where the file has none.
#pragma once

#include "util/text.h"

class DoorTexts;

// Text `number` of the caller's language, carrying its colour as an attribute
// code; the built-in text where the file gives an empty uncoloured one or
// none; empty when neither has it or the file could not be read.
Text GetText(DoorTexts& door, int number);
// Closes the .RAL file; harmless when none is open.
void CloseLanguage(DoorTexts& door);
