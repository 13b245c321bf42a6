// Key buffers: the order in which keys leave them.
#include "control/key_buffers.h"

#include "door/door_state.h"

namespace {
std::uint8_t TakeFirst(Text& buffer) {
  const std::uint8_t key = buffer[0];
  buffer.erase(0, 1);
  return key;
}
}  // namespace

bool HasRoomForKeys(const Text& buffer) { return buffer.length() < kKeyBufferReadLimit; }

bool KeysWaiting(const DoorState& s) { return !s.localKeys.empty() || !s.remoteKeys.empty(); }

std::uint8_t TakeKey(DoorState& s) {
  const bool fromCaller = (s.remotePairPending && !s.remoteKeys.empty()) || s.localKeys.empty();
  if (fromCaller) {
    s.remotePairPending = s.remoteKeys[0] == 0 && s.remoteKeys.length() > 1;
    s.lastKeyLocal = false;
    return TakeFirst(s.remoteKeys);
  }
  s.lastKeyLocal = true;
  return TakeFirst(s.localKeys);
}
