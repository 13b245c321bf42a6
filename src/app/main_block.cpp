// The application's main block in its order. The listings screens, which
// never return, are not built yet: until they are, the door ends (exit code
// 0, through the exit handler) after the entry log line.
#include "app/main_block.h"

#include <array>

#include "door/activity_log.h"
#include "door/door.h"
#include "door/start_door.h"
#include "door/stop_requests.h"

namespace {
// Right, left, up and down arrow, emptied in this order.
constexpr std::array<int, 4> kArrowKeys = {77, 75, 72, 80};
}  // namespace

void MainBlock(Door& door) {
  StartDoor(door);
  // A request to stop that came during start-up ends the door here.
  CheckStopRequests(door);
  DoorState& s = door.state;
  // Alt-S (31) takes the sysop-quit routine once it is built; the hot keys
  // are switched off below, so it would not run in this door anyway.
  for (int key : kArrowKeys) s.keyHooks[key] = kNoHook;
  // Status-line page 10 (the whole screen for the door) comes with the status line.
  s.hotKeysEnabled = false;
  s.statusFrozen = true;
  // Clearing the screen through the door comes with the screen operations.
  WriteLogLine(door, "User Enters vOSK's Tv-Vantor");
}
