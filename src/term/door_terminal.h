// DoorTerminal: the terminal layer's context: the texts' with the caller's
// screen state and the output road's interpreters.
#pragma once

#include <cstdint>

#include "term/output_road.h"
#include "term/terminal_above.h"
#include "term/terminal_state.h"
#include "texts/door_texts.h"

class DoorTerminal : public DoorTexts {
 public:
  using DoorTexts::DoorTexts;

  TerminalState terminal;
  // The interpreters of the output road, each with its state between writes.
  OutputRoad road;
  // The control and display layers' operations, as they registered them.
  TerminalAbove terminalAbove;
};
