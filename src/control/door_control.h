// DoorControl: the control layer's context: the terminal's with the key
// input, the watch and the status line, and external programs.
#pragma once

#include "control/control_above.h"
#include "control/control_state.h"
#include "term/door_terminal.h"

class DoorControl : public DoorTerminal {
 public:
  using DoorTerminal::DoorTerminal;

  KeyInputState keys;
  WatchState watch;
  ProgramsState programs;
  // The display layer's operations, as it registered them.
  ControlAbove controlAbove;
};
