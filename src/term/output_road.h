// The output road: the three interpreters every byte the door writes goes
// through, in order (the AVATAR mirror, the inline-code expander, the ANSI
// mirror), each owning its state, and the stages that join them to the
// caller's line and the local screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/line/output_queue.h"
#include "term/inline_codes.h"
#include "term/mirror_ansi.h"
#include "term/mirror_avatar.h"

class DoorTerminal;

struct OutputRoad {
  AvatarMirror avatar;
  InlineExpander expander;
  AnsiMirror ansi;
  // What the road has for the caller from the chunk in hand: a chunk of
  // AVATAR art holds dozens of sequences, each of which would otherwise be
  // a send of its own. Sent before anything else can reach the line. Each
  // sequence and each run between them is appended on its own, so an
  // append is one capacity check and one copy (a chunk's room is there
  // from the start).
  static constexpr std::size_t kGatheredRoom = 1024;
  OutputQueue forCaller{kGatheredRoom};
};

// Takes bytes from the start of text along the whole road: the runs that no
// stage acts on (each as one span) and the whole AVATAR sequences among
// them, as many as follow one another, or else one byte that starts or
// continues a sequence or a code, with what it completes carried out.
// Returns how many bytes were taken (at least one). What was carried out may have written
// (and stopped the output) meanwhile, so the caller looks again before the
// next call.
std::size_t TakeAlongRoad(DoorTerminal& door, std::string_view text);
// Sends what the road has gathered for the caller, in one send: at the end
// of a chunk, and before anything that may reach the line itself.
void SendGathered(DoorTerminal& door);
