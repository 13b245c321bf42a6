// The door's FOSSIL-style operations over the platform's caller's line. Port
// 255 means there is no line: every operation is then neutral and the link is
// never touched.
#include "term/caller_line.h"

#include <optional>

#include "call/call_start.h"
#include "term/door_terminal.h"
#include "util/timer_ticks.h"
#include "util/unwind_to_exit.h"

namespace {
// Masked with this, a status of carrier-only means "carrier, output still going".
constexpr std::uint16_t kDrainMask = Link::kTransmitEmpty | Link::kCarrierDetect;
constexpr unsigned kBreakPauseMs = 250;

bool NoPort(const DoorTerminal& door) { return door.terminal.fossilPort == kNoFossilPort; }

// A modem's carrier is looked at this often while the door has nothing else
// to do.
constexpr std::chrono::nanoseconds kCarrierLookInterval = std::chrono::seconds(1);

bool RemoteLine(const DoorTerminal& door) { return !NoPort(door) && !LocalCall(door); }

bool SendAllowed(DoorTerminal& door) {
  return !NoPort(door) && !LocalCall(door) && door.platform.link.CarrierSeen();
}

// A line that has taken nothing for this long (30 s of ticks) has a caller
// who no longer reads: waiting longer would hold the node for ever.
constexpr std::uint32_t kDrainStallTicks = 546;

// How a drain is going, looked at once a tick: whether the line still takes
// bytes, and whether the caller's time has run out meanwhile.
class DrainProgress {
 public:
  enum class Verdict { GoOn, Stalled, TimeUp };

  explicit DrainProgress(DoorTerminal& door)
      : door_(door),
        previousTick_(door.platform.clock.Ticks()),
        queued_(door.platform.link.OutputQueued()),
        ticksLeft_(door.terminalAbove.CallersTicksLeft()) {}

  Verdict Look() {
    const std::int32_t now = door_.platform.clock.Ticks();
    const std::uint32_t passed = now > previousTick_ ? static_cast<std::uint32_t>(now - previousTick_) : 0;
    previousTick_ = now;
    const std::size_t queued = door_.platform.link.OutputQueued();
    stalledTicks_ = queued < queued_ ? 0 : stalledTicks_ + passed;
    queued_ = queued;
    if (ticksLeft_) {
      *ticksLeft_ = *ticksLeft_ > passed ? *ticksLeft_ - passed : 0;
      if (*ticksLeft_ == 0) return Verdict::TimeUp;
    }
    return stalledTicks_ >= kDrainStallTicks ? Verdict::Stalled : Verdict::GoOn;
  }

 private:
  DoorTerminal& door_;
  std::int32_t previousTick_;
  std::size_t queued_;
  std::uint32_t stalledTicks_ = 0;
  std::optional<std::uint32_t> ticksLeft_;
};

// Gives the time to the rest of the system in the door's one wait until the
// next tick, until the line has room for more, or until the line should
// have taken its last bytes (the line asks the wait to look then). The wait
// may also end early when a key or caller byte is waiting, which the drain
// does not read: rather than spin on it, the wait sleeps out the tick unless
// the line took more output meanwhile (DrainWokenForNothing).
void WaitATick(DoorTerminal& door) {
  door.terminal.drainTickBefore = door.platform.clock.Ticks();
  door.terminal.drainQueuedBefore = door.platform.link.OutputQueued();
  door.terminalAbove.GiveTimeSlice();
  door.terminal.drainTickBefore.reset();
}
}  // namespace

void SetFossilPort(DoorTerminal& door, std::uint16_t port) { door.terminal.fossilPort = port; }

void InitFossil(DoorTerminal& door) {
  if (NoPort(door)) return;
  if (door.platform.link.Init(door.terminal.fossilPort)) return;
  // The output device is not installed yet: the message is the sysop's only.
  door.platform.console.Write("Unable to initialize fossil driver!!\r\n\a\a\a");
  EndDoor(0);
}

void DeinitFossil(DoorTerminal& door) {
  if (!NoPort(door)) door.platform.link.Deinit();
}

std::uint16_t LineStatus(DoorTerminal& door) { return NoPort(door) ? 0 : door.platform.link.LineStatus(); }

bool CarrierPresent(DoorTerminal& door) { return !NoPort(door) && door.platform.link.PollCarrier(); }

bool ByteWaiting(DoorTerminal& door) { return (LineStatus(door) & Link::kByteWaiting) != 0; }

bool CallerByteSeenByPoll(DoorTerminal& door) { return !NoPort(door) && door.platform.link.ByteReceived(); }

std::uint8_t ReceiveByte(DoorTerminal& door) { return NoPort(door) ? 0 : door.platform.link.ReceiveByte(); }

// The carrier is taken as the line last saw it, so sending costs no system
// call per byte; the line itself drops what it can no longer deliver.
void SendByte(DoorTerminal& door, std::uint8_t byte) {
  if (SendAllowed(door)) door.platform.link.Send({&byte, 1});
}

void SendText(DoorTerminal& door, const Text& text) { SendCallerBytes(door, text.view()); }

void SendCallerBytes(DoorTerminal& door, std::string_view bytes) {
  if (bytes.empty() || !SendAllowed(door)) return;
  door.platform.link.Send({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

void WaitOutputDrained(DoorTerminal& door) { WaitOutputDrainedOrStopped(door, nullptr); }

// A caller whose terminal has stopped reading would otherwise keep the door
// from ever ending. Hung up, the line shows no carrier, so the door's next
// watch ends the call in order; once the caller's time is up the watch ends
// it anyway, so the wait need not outlast it.
void WaitOutputDrainedOrStopped(DoorTerminal& door, const std::function<bool()>& stopWaiting) {
  if (NoPort(door)) return;
  DrainProgress progress(door);
  while ((LineStatus(door) & kDrainMask) == Link::kCarrierDetect && !door.platform.process.TerminationRequested()) {
    if (stopWaiting && stopWaiting()) return;
    switch (progress.Look()) {
      case DrainProgress::Verdict::Stalled:
        SetDtr(door, false);
        return;
      case DrainProgress::Verdict::TimeUp:
        return;
      case DrainProgress::Verdict::GoOn:
        break;
    }
    WaitATick(door);
  }
}

std::optional<std::chrono::nanoseconds> HeldOutputRetryDueIn(DoorTerminal& door) {
  if (!RemoteLine(door) || !door.platform.link.OutputHeldBack()) return std::nullopt;
  return door.platform.clock.UntilTick(door.platform.clock.Ticks() + 1);
}

std::optional<std::chrono::nanoseconds> CarrierLookDueIn(DoorTerminal& door) {
  if (!RemoteLine(door) || !door.platform.link.CarrierShownOnlyWhenAsked()) return std::nullopt;
  return kCarrierLookInterval;
}

std::optional<std::chrono::nanoseconds> DrainLookDueIn(DoorTerminal& door) {
  if (!door.terminal.drainTickBefore) return std::nullopt;
  return door.platform.clock.UntilTick(*door.terminal.drainTickBefore + 1);
}

bool DrainWokenForNothing(DoorTerminal& door) {
  if (!door.terminal.drainTickBefore || door.platform.clock.Ticks() != *door.terminal.drainTickBefore) return false;
  Link& link = door.platform.link;
  if (link.OutputQueued() < door.terminal.drainQueuedBefore) return false;
  link.SendQueued();
  return link.OutputQueued() >= door.terminal.drainQueuedBefore;
}

void PurgeOutput(DoorTerminal& door) {
  if (NoPort(door)) return;
  Link& link = door.platform.link;
  link.PurgeOutput();
  if (!door.call.modemConfig.get(modem::breakOnPurge)) return;
  link.SetBreak(true);
  door.platform.clock.Delay(kBreakPauseMs);
  link.SetBreak(false);
  door.platform.clock.Delay(kBreakPauseMs);
}

void SetDtr(DoorTerminal& door, bool raise) {
  if (!NoPort(door)) door.platform.link.SetDtr(raise);
}
