// Key buffers: the order in which keys leave them.
#include "control/key_buffers.h"

namespace {
std::uint8_t TakeFirst(Text& buffer) {
  const std::uint8_t key = buffer[0];
  buffer.erase(0, 1);
  return key;
}
}  // namespace

std::uint8_t TakeKey(KeyInputState& s) {
  const bool fromCaller = (s.remotePairPending && !s.remoteKeys.empty()) || s.localKeys.empty();
  if (fromCaller) {
    s.remotePairPending = s.remoteKeys[0] == 0 && s.remoteKeys.length() > 1;
    s.lastKeyLocal = false;
    return TakeFirst(s.remoteKeys);
  }
  s.lastKeyLocal = true;
  return TakeFirst(s.localKeys);
}

void PutKeyBack(KeyInputState& s, std::uint8_t key) {
  Text& buffer = s.lastKeyLocal ? s.localKeys : s.remoteKeys;
  buffer.insert(0, Text::OfChar(static_cast<char>(key)));
}
