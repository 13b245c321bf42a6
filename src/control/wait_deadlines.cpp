// The door's deadlines: the wait keeps none of its own. Each rule that makes
// something due answers when it next is, in the file beside the rule, and
// the wait only asks them and takes the first.
#include "control/wait_deadlines.h"

#include <array>
#include <optional>

#include "call/call_start.h"
#include "control/caller_bytes.h"
#include "control/charset_probe.h"
#include "control/key_input.h"
#include "control/time_watch.h"
#include "control/door_control.h"
#include "term/caller_line.h"

namespace {
using std::chrono::nanoseconds;

// One rule: what falls due and whom to ask when.
struct Rule {
  Deadline kind;
  std::optional<nanoseconds> (*dueIn)(DoorControl& door);
};

// The terminal's own deadlines (held output, the carrier's look, a drain's
// look) are asked on the terminal's part of the door.
template <std::optional<nanoseconds> (*dueIn)(DoorTerminal&)>
std::optional<nanoseconds> TerminalDueIn(DoorControl& door) {
  return dueIn(door);
}

// In this order the first of equal deadlines is named.
constexpr std::array kRules{
    Rule{Deadline::InputWaiting, CallerBytesWaitingDueIn},
    Rule{Deadline::PartCharacter, PartCharacterDueIn},
    Rule{Deadline::CharsetAnswer, CharsetAnswerDueIn},
    Rule{Deadline::CallerSequence, CallerSequenceDueIn},
    Rule{Deadline::OutputHeldBack, TerminalDueIn<HeldOutputRetryDueIn>},
    Rule{Deadline::CarrierLook, TerminalDueIn<CarrierLookDueIn>},
    Rule{Deadline::DelayEnd, DelayEndDueIn},
    Rule{Deadline::CallersMinute, CallersMinuteDueIn},
    Rule{Deadline::Inactivity, InactivityDueIn},
    Rule{Deadline::StatusClock, StatusClockDueIn},
};

void Consider(NextDeadline& first, const Rule& rule, DoorControl& door) {
  std::optional<nanoseconds> in = rule.dueIn(door);
  if (!in) return;
  if (*in < nanoseconds(0)) in = nanoseconds(0);
  if (first.kind == Deadline::None || *in < first.in) first = {rule.kind, *in};
}

// A drain may wait for the line before the start (or at the end, whatever
// the call's state): its look is asked first.
constexpr Rule kDrainRule{Deadline::DrainLook, TerminalDueIn<DrainLookDueIn>};
}  // namespace

NextDeadline FirstDeadline(DoorControl& door) {
  NextDeadline first{Deadline::None, Multitasker::kNoDeadline};
  Consider(first, kDrainRule, door);
  // A drain reads no keys and runs no watch: the call's other deadlines are
  // not its to wake for (it looks at the line each tick in any case).
  if (first.kind == Deadline::DrainLook || !CallStarted(door)) return first;
  for (const Rule& rule : kRules) Consider(first, rule, door);
  return first;
}
