// LanguageState: the language texts in use.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/files/files.h"
#include "call/language_record.h"
#include "util/text.h"

struct LanguageState {
  // The record of the language in use, and its .RAL file, open from
  // LoadLanguage until CloseLanguage; textCount is 0 while none is. The three
  // settings are the kit's, not the application's: only a call from a BBS
  // without LANGUAGE.RA changes two of them (UseQuietDefaultLanguage), and
  // nothing changes useTextColours.
  LanguageRecord languageRecord;
  std::unique_ptr<FileHandle> languageFile;
  std::uint16_t textCount = 0;
  Text defaultLanguageFile = "ENGLISH.RAL";  // a whole path: it is opened as it stands
  bool showLanguageWarnings = true;
  bool useTextColours = true;
};
