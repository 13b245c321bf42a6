// Multitasker support on Linux: nothing to detect, idle time to the platform.
#include "control/multitasker_support.h"

#include "control/wait_deadlines.h"
#include "lifecycle/door.h"

void DetectMultitasker(Door& door) { door.watch.desqviewPresent = false; }

void GiveTimeSlice(Door& door) { door.platform.multitasker.IdleFor(FirstDeadline(door).in); }

void WaitForLocalInput(Door& door) { door.platform.multitasker.IdleFor(Multitasker::kNoDeadline); }
