// Alt-O: the paging mode asked of the sysop on the status rows (from 0).
#include "control/sysop_paging_key.h"

#include <cstdint>

#include "control/status_line.h"
#include "control/sysop_paging.h"
#include "control/door_control.h"
#include "util/text_ops.h"

namespace {
constexpr char kEscape = '\x1b';

std::uint8_t ModeOfKey(char key) {
  switch (key) {
    case 'H': return kSysopPagingHours;
    case 'O': return kSysopPagingOff;
    case 'N': return kSysopPagingOn;
    default: return 0;
  }
}
}  // namespace

void PagingKey(DoorControl& door) {
  if (door.watch.statusFrozen) return;
  door.platform.console.SpeakerOff();
  WriteStatusRow(door, kStatusRow1, "Paging options: Paging Hours/Off/oN. (H/O/N)");
  WriteStatusRow(door, kStatusRow2, "");
  char key = 0;
  do key = UpCaseChar(static_cast<char>(WaitForLocalKey(door)));
  while (key != kEscape && ModeOfKey(key) == 0);
  if (key != kEscape) WritePagingMode(door, ModeOfKey(key));
  ShowStatusPage(door, static_cast<std::uint8_t>(door.call.exitInfo.get(exitinfo::statusLine) + kForcedRedraw));
}
