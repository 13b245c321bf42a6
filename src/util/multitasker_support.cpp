// Multitasker support on Linux: nothing to detect, idle time to the platform.
#include "util/multitasker_support.h"

#include "door/door.h"
#include "term/serial_link.h"

void DetectMultitasker(Door& door) { door.state.desqviewPresent = false; }

void GiveTimeSlice(Door& door) {
  // The caller sees everything written so far before the door waits.
  if (door.state.fossilPort != kNoFossilPort) door.platform.link.Flush();
  door.platform.multitasker.GiveTimeSlice();
}
