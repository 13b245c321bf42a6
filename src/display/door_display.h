// DoorDisplay: the display layer's context: the control's with the displays that run.
#pragma once

#include "control/door_control.h"
#include "display/display_state.h"

class DoorDisplay : public DoorControl {
 public:
  using DoorControl::DoorControl;

  DisplayState display;
};
