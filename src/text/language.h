// Language texts by number: from the caller's .RAL file, with built-in texts
// where the file has none.
#pragma once

#include "util/text.h"

class Door;

// Finds the caller's language (user.language; 0 is taken as 1), falling back
// to language 1 and then to the default .RAL file, with warnings on the
// local screen; leaves the .RAL file open for the visit, or none (built-in
// texts only). May change user.language: 0 means the default file.
void LoadLanguage(Door& door);
// Text `number` of the caller's language, carrying its colour as an attribute
// code; the built-in text where the file gives an empty uncoloured one or
// none; empty when neither has it or the file could not be read.
Text GetText(Door& door, int number);
// Closes the .RAL file; harmless when none is open.
void CloseLanguage(Door& door);
