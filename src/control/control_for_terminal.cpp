// The terminal layer's calls up, answered by the control layer's routines on
// the door that registered them.
#include "control/control_for_terminal.h"

#include <optional>

#include "control/door_control.h"
#include "control/key_buffers.h"
#include "control/key_input.h"
#include "control/multitasker_support.h"
#include "control/run_command.h"
#include "control/time_watch.h"
#include "util/timer_ticks.h"

namespace {
DoorControl& Of(void* control) { return *static_cast<DoorControl*>(control); }

// The clock uses the caller's time unless it is frozen or the record
// describes no limit the watch counts down.
std::optional<std::uint32_t> CallersTicksLeft(const DoorControl& door) {
  const std::uint16_t minutes = door.call.exitInfo.get(exitinfo::timeLimit);
  if (door.watch.timeFrozen || minutes == 0 || minutes > kHighestTimeLeft) return std::nullopt;
  const std::uint32_t ticks = static_cast<std::uint32_t>(minutes) * kTicksPerMinute;
  return ticks > door.watch.minuteTicks ? ticks - door.watch.minuteTicks : 0;
}

const TerminalKeyCalls kControlForTerminal{
    .pollKeys = [](void* control) { return PollKeys(Of(control)); },
    .getKey = [](void* control) { return GetKey(Of(control)); },
    .putKeyBack = [](void* control, std::uint8_t key) { PutKeyBack(Of(control).keys, key); },
    .giveTimeSlice = [](void* control) { GiveTimeSlice(Of(control)); },
    .getKeyFrom = [](void* control, const Text& keys) { return GetKeyFrom(Of(control), keys); },
    .delay = [](void* control, std::uint16_t milliseconds) { DoorDelay(Of(control), milliseconds); },
    .runCommand = [](void* control, const Text& line) { RunCommand(Of(control), line); },
    .redrawStatusLine = [](void* control, std::uint8_t page) { ShowStatusPageIfInstalled(Of(control), page); },
    .callersTicksLeft = [](const void* control) { return CallersTicksLeft(*static_cast<const DoorControl*>(control)); },
};
}  // namespace

void RegisterControlWithTerminal(DoorControl& door) { door.terminalAbove.Register(kControlForTerminal, &door); }
