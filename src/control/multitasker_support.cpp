// Multitasker support on Linux: nothing to detect, idle time to the platform.
#include "control/multitasker_support.h"

#include "control/wait_deadlines.h"
#include "control/door_control.h"

void DetectMultitasker(DoorControl& door) { door.watch.desqviewPresent = false; }

void GiveTimeSlice(DoorControl& door) { door.platform.multitasker.IdleFor(FirstDeadline(door).in); }

void WaitForLocalInput(DoorControl& door) { door.platform.multitasker.IdleFor(Multitasker::kNoDeadline); }
