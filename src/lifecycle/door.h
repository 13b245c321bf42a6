// Door: the context every operation of the kit can work on, composed at the
// top from each layer's context (DoorCall <- DoorTexts <- DoorTerminal <-
// DoorControl <- DoorDisplay <- Door), each adding the part of the call's
// state its layer owns. A function that works on one layer takes that
// layer's context; only what coordinates the layers takes the whole door.
#pragma once

#include "display/door_display.h"
#include "lifecycle/lifecycle_state.h"

class Door : public DoorDisplay {
 public:
  using DoorDisplay::DoorDisplay;

  LifecycleState lifecycle;
};
