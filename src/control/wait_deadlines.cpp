// The door's deadlines, each worked out from the state that owns it.
#include "control/wait_deadlines.h"

#include "control/key_buffers.h"
#include "control/door_control.h"
#include "term/caller_line.h"
#include "util/timer_ticks.h"

namespace {
using std::chrono::nanoseconds;

// A modem's carrier can drop without the line becoming readable; it is
// looked at this often while the door has nothing else to do.
constexpr nanoseconds kCarrierLookInterval = std::chrono::seconds(1);
// The idle hook and the clock refresh run once the count is above a minute.
constexpr std::int32_t kPastAMinute = kTicksPerMinute + 1;

class Earliest {
 public:
  void Consider(Deadline kind, nanoseconds in) {
    if (in < nanoseconds(0)) in = nanoseconds(0);
    if (first_.kind == Deadline::None || in < first_.in) first_ = {kind, in};
  }
  // A count of ticks still to go, from the tick the watch last counted.
  void ConsiderTicks(DoorControl& door, Deadline kind, std::int32_t ticksAfterLastCount) {
    Consider(kind, door.platform.clock.UntilTick(door.watch.lastTick + ticksAfterLastCount));
  }
  NextDeadline first() const { return first_; }

 private:
  NextDeadline first_{Deadline::None, Multitasker::kNoDeadline};
};

void ConsiderWatch(DoorControl& door, Earliest& earliest) {
  // The watch has not counted yet: its first run only notes the count.
  if (door.watch.lastTick <= 0) return;
  if (!door.watch.timeFrozen) {
    earliest.ConsiderTicks(door, Deadline::CallersMinute, kTicksPerMinute - door.watch.minuteTicks);
  }
  if (door.keys.inactivityCounting && door.keys.inactivityHook != nullptr) {
    const auto idle = static_cast<std::uint16_t>(door.keys.idleTicks - door.keys.idleMark);
    earliest.ConsiderTicks(door, Deadline::Inactivity, kPastAMinute - idle);
  }
  if (door.call.exitInfo.get(exitinfo::statusLine) == 4) {
    earliest.ConsiderTicks(door, Deadline::StatusClock, door.watch.clockShownAt + kPastAMinute - door.watch.lastTick);
  }
}

void ConsiderLine(DoorControl& door, Earliest& earliest) {
  if (door.call.localMode || door.terminal.fossilPort == kNoFossilPort) return;
  Link& link = door.platform.link;
  // Bytes the charset probe gave back are input as much as the line's.
  if (HasRoomForKeys(door.keys.remoteKeys) && (link.ByteReceived() || door.keys.charsetProbe.catcher.HasReleased()))
    earliest.Consider(Deadline::InputWaiting, nanoseconds(0));
  if (HasRoomForKeys(door.keys.remoteKeys) && door.keys.partCharacter.due) {
    earliest.Consider(Deadline::PartCharacter, *door.keys.partCharacter.due - door.platform.clock.Elapsed());
  }
  if (door.keys.charsetProbe.phase == CharsetProbeState::Phase::Asking) {
    earliest.Consider(Deadline::CharsetAnswer, door.keys.charsetProbe.due - door.platform.clock.Elapsed());
  }
  if (door.keys.callerSequenceDue) {
    earliest.Consider(Deadline::CallerSequence, *door.keys.callerSequenceDue - door.platform.clock.Elapsed());
  }
  if (link.OutputHeldBack()) {
    earliest.Consider(Deadline::OutputHeldBack, door.platform.clock.UntilTick(door.platform.clock.Ticks() + 1));
  }
  if (link.CarrierShownOnlyWhenAsked()) earliest.Consider(Deadline::CarrierLook, kCarrierLookInterval);
}
}  // namespace

NextDeadline FirstDeadline(DoorControl& door) {
  Earliest earliest;
  if (!door.call.started) return earliest.first();
  ConsiderLine(door, earliest);
  if (door.keys.delayEndTick) {
    earliest.Consider(Deadline::DelayEnd, door.platform.clock.UntilTick(*door.keys.delayEndTick));
  }
  ConsiderWatch(door, earliest);
  return earliest.first();
}
