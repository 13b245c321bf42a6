// Language texts by number: from the caller's .RAL file, with built-in texts
// where the file has none.
#pragma once

#include "util/text.h"

class Door;

void LoadLanguage(Door& door);
Text GetText(Door& door, int number);
void CloseLanguage(Door& door);
