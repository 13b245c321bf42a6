// The local AVATAR mirror: recognises form feed, AVATAR repeat and the AVATAR
// command sequences in the door's raw output, carries each complete one out
// on the local screen and sends it to the caller itself. Cursor positions
// count from 1, as on the console.
#pragma once

#include <cstdint>

#include "util/text.h"

class Door;

// What the mirror keeps between characters, so a sequence split across two
// writes goes on where it stopped.
struct AvatarMirrorState {
  Text avatarSeq;  // the sequence being collected; empty when none is open
  // How many pattern repeats (16h 19h) are being written out, one inside the
  // other; bounds their nesting (see MirrorAvatar).
  std::uint8_t patternDepth = 0;
};

// Feeds one raw output character. Returns the text to pass on: the character
// itself, nothing while a sequence is collected or after one was carried out,
// or the two characters of an introducer that is no AVATAR command.
Text MirrorAvatar(Door& door, char ch);
