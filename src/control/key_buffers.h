// The two typed-ahead key buffers, the sysop's and the caller's, and the
// order in which keys leave them. Positions count from 0, oldest key first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "control/control_state.h"
#include "util/text.h"

// A source is read only below this, so that a translated sequence of up to
// three characters always fits in the 255 a buffer holds.
inline constexpr std::size_t kKeyBufferReadLimit = 250;

// Inline: every poll asks both.
inline bool HasRoomForKeys(const Text& buffer) { return buffer.length() < kKeyBufferReadLimit; }
inline bool KeysWaiting(const KeyInputState& s) { return !s.localKeys.empty() || !s.remoteKeys.empty(); }

// Takes the next key: the sysop's keys go first, except that the code byte
// of a caller's extended key always follows its NUL. Notes which buffer it
// came from (lastKeyLocal), so a stop key can be put back there.
// At least one buffer must hold a key.
std::uint8_t TakeKey(KeyInputState& s);
// Puts a key back in front of the buffer the last key taken came from, so it
// is the next one read (the stop key that ended an output).
void PutKeyBack(KeyInputState& s, std::uint8_t key);
