// The door's own English wording of the language texts, used wherever the
// caller's .RAL file gives nothing (or there is none). Texts beginning with
// answer keys carry them before the first space ("Y Yes").
#pragma once

#include <cstdint>
#include <span>

#include "util/text.h"

struct BuiltInText {
  std::uint16_t number;
  const char* wording;
};

// Every built-in text, in ascending order of number.
std::span<const BuiltInText> BuiltInTexts();

// The wording of text n; the empty text for a number the table lacks.
Text BuiltInTextFor(std::uint16_t number);
