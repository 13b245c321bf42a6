// The English wording of the numbered texts the door kit shows, as the door
// has them built in, so a door reading ENGLISH.RAL shows the same words.
#pragma once

#include <span>

namespace ra_setup {

struct LanguageText {
  int number;
  const char* text;
  bool keyed;  // begins with its answer keys: stored with the FFh marker
};

std::span<const LanguageText> EnglishTexts();

}  // namespace ra_setup
