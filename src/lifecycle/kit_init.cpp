// KitInitialise: the state the rest of the kit relies on from the start.
#include "lifecycle/kit_init.h"

#include "call/call_start.h"
#include "control/control_start.h"
#include "lifecycle/door.h"
#include "lifecycle/door32_detect.h"

void KitInitialise(Door& door) {
  // RunDoor runs DoorExitHandler on every way out; until the output device
  // takes the program's output, messages also reach a headless sysop.
  door.platform.console.SetMessagesToStandardError(true);

  InitialiseCallRecord(door);
  InitialiseControl(door);
  door.lifecycle.bbsDetectors[0] = BbsDetector{nullptr, nullptr, "RA v2.00"};
  RegisterDoor32Detector(door);
}
