// Multitasker support on Linux: nothing to detect, idle time to the platform.
#include "control/multitasker_support.h"

#include "control/wait_deadlines.h"
#include "door/door.h"
#include "term/caller_line.h"

namespace {
// One timer tick: what a drain woken for nothing sleeps out.
constexpr unsigned kTickMs = 55;
}  // namespace

void DetectMultitasker(Door& door) { door.state.desqviewPresent = false; }

void GiveTimeSlice(Door& door) {
  door.platform.multitasker.IdleFor(FirstDeadline(door).in);
  if (DrainWokenForNothing(door)) door.platform.clock.Delay(kTickMs);
}

void WaitForLocalInput(Door& door) { door.platform.multitasker.IdleFor(Multitasker::kNoDeadline); }
