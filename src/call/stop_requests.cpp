// Ending the door in order on a termination request.
#include "call/stop_requests.h"

#include "lifecycle/door.h"
#include "util/unwind_to_exit.h"

void CheckStopRequests(Door& door) {
  if (door.platform.process.TerminationRequested()) EndDoor(0);
}
