// Paging: whether a display file stops at every full page with the "more"
// prompt. Declared here, under the display layer that acts on it, because a
// hot key of this layer shows files too. Not the sysop's paging mode
// (sysop_paging.h), which says whether a caller may page the sysop.
#pragma once

#include <cstdint>

enum class Paging : std::uint8_t {
  None,    // the file runs on without stopping
  ByPage,  // the "more" prompt at every full page of the caller's screen
};
