// LanguageRecord: one 466-byte record of LANGUAGE.RA, the BBS's list of
// languages, with the three fields the door reads. Offsets count from 0;
// record numbers (languages) count from 1.
#pragma once

#include <cstddef>

#include "call/record_image.h"

using LanguageRecord = RecordImage<466>;

namespace languagera {
inline constexpr std::size_t kRecordSize = LanguageRecord::kSize;
inline constexpr StringField name{0, 20};      // shown on the status line and by an inline code
inline constexpr StringField ralFile{22, 60};  // the .RAL file, used exactly as stored
inline constexpr StringField textDir{144, 60}; // the language's display files
}  // namespace languagera
