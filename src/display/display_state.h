// DisplayState: the text-file displays that run.
#pragma once

#include <cstdint>

#include "control/display_paging.h"

struct DisplayState {
  // Whether a display runs (a display started meanwhile is nested) with the
  // paging it was given.
  bool displayActive = false;
  Paging displayPaging = Paging::None;
  // How many displays run inside one another (the outermost counts), and
  // whether this call's log already tells of one that nested too deep.
  std::uint8_t displayDepth = 0;
  bool displayTooDeepLogged = false;
};
