// Multitasker support on Linux: nothing to detect, idle time to the platform.
#include "util/multitasker_support.h"

#include "door/door.h"
#include "util/wait_deadlines.h"

void DetectMultitasker(Door& door) { door.state.desqviewPresent = false; }

void GiveTimeSlice(Door& door) { door.platform.multitasker.IdleFor(FirstDeadline(door).in); }

void WaitForLocalInput(Door& door) { door.platform.multitasker.IdleFor(Multitasker::kNoDeadline); }
