// Ending the door in order on a termination request.
#include "call/stop_requests.h"

#include "call/door_call.h"
#include "util/unwind_to_exit.h"

void CheckStopRequests(DoorCall& door) {
  if (door.platform.process.TerminationRequested()) EndDoor(0);
}
