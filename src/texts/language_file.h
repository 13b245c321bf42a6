// Reading the BBS's language files: the list of languages (LANGUAGE.RA) and
// a language's .RAL file of numbered texts. Languages and text numbers count
// from 1, file positions from 0.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/files/files.h"
#include "util/text.h"

class DoorTexts;

// Opens a language file for reading only, denying other openers write
// access; returns the DOS error number.
int OpenLanguageFile(DoorTexts& door, const Text& path, std::unique_ptr<FileHandle>& file);

// Fills door.language.languageRecord from record `language` of LANGUAGE.RA
// (the start directory's, else the BBS directory's) and tells whether that
// language's .RAL file can be opened; an empty .RAL name counts as usable.
// False, with the record left as it was, when LANGUAGE.RA cannot be opened
// or has no such record.
bool ReadLanguageRecord(DoorTexts& door, std::uint8_t language);

// N, the number of texts, from the first word of a .RAL file; false when
// the file is too short to hold it.
bool ReadTextCount(FileHandle& ral, std::uint16_t& count);

// One text of a .RAL file as stored. readOk is false when the index or the
// entry could not be read (a damaged or short file): the text is then not
// to be shown at all.
struct StoredText {
  bool readOk = false;
  std::uint8_t colour = 0;  // PC text attribute; 0 is no colour
  Text chars;               // without trailing NUL and FFh bytes
  bool keyed = false;       // an FFh among the stored characters
};

// Text `number` (1 to count) of a .RAL file holding `count` texts. The entry
// of text n starts at w - w div 256 for the index word w at 2 * n and ends
// where the next one starts; the last entry ends at the end of the file.
StoredText ReadStoredText(FileHandle& ral, std::uint16_t count, std::uint16_t number);
