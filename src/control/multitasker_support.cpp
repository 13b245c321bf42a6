// Multitasker support on Linux: nothing to detect, idle time to the platform.
#include "control/multitasker_support.h"

#include "control/wait_deadlines.h"
#include "control/door_control.h"
#include "term/caller_line.h"
#include "util/timer_ticks.h"

void DetectMultitasker(DoorControl&) {}

void GiveTimeSlice(DoorControl& door) {
  door.platform.multitasker.IdleFor(FirstDeadline(door).in);
  // A drain woken for nothing sleeps out the rest of its tick.
  if (DrainWokenForNothing(door)) door.platform.clock.Delay(kTickMilliseconds);
}

void WaitForLocalInput(DoorControl& door) { door.platform.multitasker.IdleFor(Multitasker::kNoDeadline); }
