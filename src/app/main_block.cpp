// The application's main block in its order; the listings screens at its
// end never return, so the door ends from inside them or through the kit.
#include "app/main_block.h"

#include <array>
#include <cstdint>

#include "app/listings_access_check.h"
#include "app/listings_screens.h"
#include "control/activity_log.h"
#include "control/application_settings.h"
#include "control/status_line.h"
#include "control/time_watch.h"
#include "lifecycle/door.h"
#include "lifecycle/start_door.h"
#include "call/stop_requests.h"
#include "lifecycle/sysop_quit.h"
#include "term/key_codes.h"
#include "term/screen_control.h"

namespace {
// Right, left, up and down arrow, emptied in this order.
constexpr std::array<std::uint8_t, 4> kArrowKeys = {keycode::kRight, keycode::kLeft, keycode::kUp, keycode::kDown};
constexpr std::uint8_t kAltS = 31;
}  // namespace

void MainBlock(Door& door) {
  StartDoor(door);
  // A request to stop that came during start-up ends the door here.
  CheckStopRequests(door);
  CheckListingsWritable(door);
  // With the hot keys switched off below, neither this hook nor the
  // emptied arrows run while the listings door runs; every key reaches it.
  SetKeyHook(door, kAltS, SysopQuitHook);
  for (std::uint8_t key : kArrowKeys) SetKeyHook(door, key, kNoHook);
  // Page 10 takes the status line away and gives the door all 25 rows.
  ShowStatusPageIfInstalled(door, kNoStatusPage);
  DisableHotKeys(door);
  FreezeStatusLine(door);
  ClearScreen(door);
  WriteLogLine(door, "User Enters vOSK's Tv-Vantor");
  RunListingsScreens(door);
}
