// DisplayState: the text-file displays that run.
#pragma once

#include <cstdint>

struct DisplayState {
  // Whether a display runs (a display started meanwhile is nested) with the
  // paging it was given.
  bool displayActive = false;
  std::uint8_t displayPaging = 0;
  // How many displays run inside one another (the outermost counts), and
  // whether this call's log already tells of one that nested too deep.
  std::uint8_t displayDepth = 0;
  bool displayTooDeepLogged = false;
};
