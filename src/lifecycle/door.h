// Door: the context every operation of the kit can work on, composed at the
// top from each layer's context (DoorCall <- DoorTexts <- DoorTerminal <-
// DoorControl <- DoorDisplay <- Door), each adding the part of the call's
// state its layer owns. A function that works on one layer takes that
// layer's context; only what coordinates the layers takes the whole door.
#pragma once

#include "control/control_for_terminal.h"
#include "display/display_for_lower_layers.h"
#include "display/door_display.h"
#include "lifecycle/lifecycle_state.h"

// The door wires its layers as it is made: each layer above registers the
// operations that the layers under it call up (TerminalAbove, ControlAbove).
class Door : public DoorDisplay {
 public:
  explicit Door(Platform& host) : DoorDisplay(host) {
    RegisterControlWithTerminal(*this);
    RegisterDisplayWithLowerLayers(*this);
  }

  LifecycleState lifecycle;
};
