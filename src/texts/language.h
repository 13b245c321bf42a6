// Language texts by number: from the caller's .RAL file, with built-in texts
// where the file has none.
#pragma once

#include <cstdint>

#include "call/language_record.h"
#include "util/text.h"

class DoorTexts;

// Text `number` of the caller's language, carrying its colour as an attribute
// code; the built-in text where the file gives an empty uncoloured one or
// none; empty when neither has it or the file could not be read.
Text GetText(DoorTexts& door, int number);
// Closes the .RAL file; harmless when none is open.
void CloseLanguage(DoorTexts& door);
// Opens the language's .RAL file `file` for the visit and reads its text
// count; an empty name leaves the built-in texts to serve.
void OpenLanguageTexts(DoorTexts& door, const Text& file);
// Points the language record (and the caller's language) at the default
// .RAL file `file`; false when that file is not named or cannot be opened.
bool UseDefaultLanguageFile(DoorTexts& door, const Text& file);
// For a BBS without LANGUAGE.RA: the default file is `file`, taken whole,
// and a missing one is not warned of at every call.
void UseQuietDefaultLanguage(DoorTexts& door, const Text& file);
// The default file is `file` as it stands (blanks around it are trimmed
// when it is used); a language that cannot be used is still warned of.
void SetDefaultLanguageFile(DoorTexts& door, const Text& file);
// The default file as set, and whether a language that cannot be used is
// warned of.
const Text& DefaultLanguageFile(const DoorTexts& door);
bool LanguageWarningsShown(const DoorTexts& door);

// The language in use as it stands: its record in the language list (its
// name, .RAL file and text directory), and the texts its open .RAL file
// gives (0 while none is open, when the built-in texts serve).
const LanguageRecord& LanguageInUse(const DoorTexts& door);
bool LanguageFileOpen(const DoorTexts& door);
std::uint16_t LanguageFileTextCount(const DoorTexts& door);
