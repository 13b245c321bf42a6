// The door's FOSSIL-style operations over the platform's caller's line. Port
// 255 means there is no line: every operation is then neutral and the link is
// never touched.
#include "term/serial_link.h"

#include "door/door.h"
#include "util/door_end.h"

namespace {
// Masked with this, a status of carrier-only means "carrier, output still going".
constexpr std::uint16_t kDrainMask = Link::kTransmitEmpty | Link::kCarrierDetect;
constexpr unsigned kBreakPauseMs = 250;
// One timer tick, the longest a drain wait sleeps between two looks at the line.
constexpr unsigned kTickMs = 55;

bool NoPort(const Door& door) { return door.state.fossilPort == kNoFossilPort; }

bool SendAllowed(Door& door) {
  return !NoPort(door) && !door.state.localMode && door.platform.link.CarrierSeen();
}

// Gives the time to the rest of the system until at least the next tick:
// the time slice may end early when a key or caller byte is waiting, and the
// drain wait does not read those, so it must not spin on them.
void WaitATick(Door& door) {
  std::int32_t before = door.platform.clock.Ticks();
  door.platform.multitasker.GiveTimeSlice();
  if (door.platform.clock.Ticks() == before) door.platform.clock.Delay(kTickMs);
}
}  // namespace

void SetFossilPort(Door& door, std::uint16_t port) { door.state.fossilPort = port; }

void InitFossil(Door& door) {
  if (NoPort(door)) return;
  if (door.platform.link.Init(door.state.fossilPort)) return;
  // The output device is not installed yet: the message is the sysop's only.
  door.platform.console.Write("Unable to initialize fossil driver!!\r\n\a\a\a");
  EndDoor(0);
}

void DeinitFossil(Door& door) {
  if (!NoPort(door)) door.platform.link.Deinit();
}

std::uint16_t LineStatus(Door& door) { return NoPort(door) ? 0 : door.platform.link.LineStatus(); }

bool CarrierPresent(Door& door) { return (LineStatus(door) & Link::kCarrierDetect) != 0; }

bool ByteWaiting(Door& door) { return (LineStatus(door) & Link::kByteWaiting) != 0; }

std::uint8_t ReceiveByte(Door& door) { return NoPort(door) ? 0 : door.platform.link.ReceiveByte(); }

// The carrier is taken as the line last saw it, so sending costs no system
// call per byte; the line itself drops what it can no longer deliver.
void SendByte(Door& door, std::uint8_t byte) {
  if (SendAllowed(door)) door.platform.link.Send({&byte, 1});
}

void SendText(Door& door, const Text& text) { SendBytes(door, text.view()); }

void SendBytes(Door& door, std::string_view bytes) {
  if (bytes.empty() || !SendAllowed(door)) return;
  door.platform.link.Send({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Also gives up when the door is asked to stop: a caller whose terminal has
// stopped reading would otherwise keep the door from ever ending.
void WaitOutputDrained(Door& door) {
  if (NoPort(door)) return;
  while ((LineStatus(door) & kDrainMask) == Link::kCarrierDetect && !door.platform.process.TerminationRequested()) {
    WaitATick(door);
  }
}

void PurgeOutput(Door& door) {
  if (NoPort(door)) return;
  Link& link = door.platform.link;
  link.PurgeOutput();
  if (!door.state.modemConfig.get(modem::breakOnPurge)) return;
  link.SetBreak(true);
  door.platform.clock.Delay(kBreakPauseMs);
  link.SetBreak(false);
  door.platform.clock.Delay(kBreakPauseMs);
}

void SetDtr(Door& door, bool raise) {
  if (!NoPort(door)) door.platform.link.SetDtr(raise);
}
