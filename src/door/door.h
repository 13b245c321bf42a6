// Door: the context every operation of the kit works on: the call's state and
// the platform it reaches the world through. Tests run many in one process.
#pragma once

#include "door/door_state.h"
#include "platform/platform.h"
#include "term/output_road.h"

class Door {
 public:
  explicit Door(Platform& host) : platform(host) {}
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;

  Platform& platform;
  DoorState state;
  // The interpreters of the output road, each with its state between writes.
  OutputRoad road;
};
