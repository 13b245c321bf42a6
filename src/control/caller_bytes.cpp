// The caller's next byte: the charset answer taken out, a part character
// given up once its wait is over.
#include "control/caller_bytes.h"

#include "call/call_start.h"
#include "control/charset_probe.h"
#include "control/key_buffers.h"
#include "control/door_control.h"
#include "platform/line/caller_charset.h"
#include "term/caller_line.h"

namespace {
using Phase = CharsetProbeState::Phase;

// No byte waits. A part character the line holds is given up once its wait,
// counted from the poll that first found no byte behind it, is over; true
// when its bytes are ready now.
// Keys from the line are read only on a remote line, and only while the
// caller's buffer has room for them.
bool LineKeysRead(const DoorControl& s) {
  return !LocalCall(s) && s.terminal.fossilPort != kNoFossilPort && HasRoomForKeys(s.keys.remoteKeys);
}

bool PartCharacterGivenUp(DoorControl& door) {
  PartCharacterWait& wait = door.keys.partCharacter;
  if (!wait.line) wait.line = dynamic_cast<PartCharacterLine*>(&door.platform.link);
  if (*wait.line == nullptr || !(*wait.line)->PartCharacterHeld()) {
    wait.due.reset();
    return false;
  }
  const std::chrono::nanoseconds now = door.platform.clock.Elapsed();
  if (!wait.due) wait.due = now + kPartCharacterWait;
  if (now < *wait.due) return false;
  wait.due.reset();
  (*wait.line)->GiveUpPartCharacter();
  return CallerByteSeenByPoll(door);
}
}  // namespace

std::optional<std::chrono::nanoseconds> CallerBytesWaitingDueIn(DoorControl& door) {
  if (!LineKeysRead(door)) return std::nullopt;
  if (!door.platform.link.ByteReceived() && !door.keys.charsetProbe.catcher.HasReleased()) return std::nullopt;
  return std::chrono::nanoseconds(0);
}

std::optional<std::chrono::nanoseconds> PartCharacterDueIn(DoorControl& door) {
  if (!LineKeysRead(door) || !door.keys.partCharacter.due) return std::nullopt;
  return *door.keys.partCharacter.due - door.platform.clock.Elapsed();
}

std::optional<std::uint8_t> NextCallerByte(DoorControl& door) {
  CharsetProbeState& probe = door.keys.charsetProbe;
  if (probe.phase == Phase::Late && door.platform.clock.Elapsed() >= probe.due) {
    probe.phase = Phase::Off;
    probe.catcher.ReleaseAll();
  }
  for (;;) {
    if (const std::optional<std::uint8_t> given = probe.catcher.TakeReleased()) return given;
    if (CallerByteSeenByPoll(door)) {
      door.keys.partCharacter.due.reset();
    } else if (!PartCharacterGivenUp(door)) {
      return std::nullopt;
    }
    const std::uint8_t byte = ReceiveByte(door);
    if (probe.phase == Phase::Off) return byte;
    if (const std::optional<int> column = probe.catcher.Feed(byte)) TakeCharsetAnswer(door, *column);
  }
}
