// The output road: the three interpreters every byte the door writes goes
// through, in order (the AVATAR mirror, the inline-code expander, the ANSI
// mirror), each owning its state, and the stages that join them to the
// caller's line and the local screen.
#pragma once

#include <cstddef>
#include <string_view>

#include "term/inline_codes.h"
#include "term/mirror_ansi.h"
#include "term/mirror_avatar.h"

class Door;

struct OutputRoad {
  AvatarMirror avatar;
  InlineExpander expander;
  AnsiMirror ansi;
};

// Takes bytes from the start of text along the whole road: a run that no
// stage acts on, as one span, or one byte that starts or continues a
// sequence or a code, with what it completes carried out. Returns how many
// bytes were taken (at least one). What was carried out may have written
// (and stopped the output) meanwhile, so the caller looks again before the
// next call.
std::size_t TakeAlongRoad(Door& door, std::string_view text);
