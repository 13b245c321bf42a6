// The local AVATAR mirror: recognises AVATAR repeat and the AVATAR command
// sequences in the door's raw output. The mirror collects; the
// output road has each complete sequence carried out on the local screen
// (CarryOutAvatarSequence) and sends it to the caller, or, for a pattern repeat,
// writes the pattern as a statement of its own. Cursor positions count from
// 1, as on the console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "util/byte_set.h"
#include "util/text.h"

class DoorTerminal;

class AvatarMirror {
 public:
  enum class Outcome : std::uint8_t {
    Collecting,   // the byte was taken into the sequence; nothing to pass on
    Complete,     // sequence: the whole sequence, to carry out
    NotACommand,  // sequence: an introducer and a byte that is no command, passed on as text
  };
  struct Step {
    Outcome outcome = Outcome::Collecting;
    Text sequence;
  };

  // The command introducer and the repeat: while no sequence is open, every
  // other byte passes on unchanged. A form feed is no AVATAR sequence: the
  // expander clears the screen for it as the caller's own emulation and
  // settings want.
  static constexpr std::uint8_t kCommand = 0x16;
  static constexpr std::uint8_t kRepeat = 0x19;
  using StartsSequence = ByteSet<kCommand, kRepeat>;

  // No sequence is open: a byte that starts none passes on unchanged.
  bool Idle() const { return seq_.empty(); }
  // Takes one byte that does not pass through.
  Step Take(char ch);
  // While idle: the length of the sequence that starts `text` when all of
  // it is there and its length is fixed (a repeat, or a command other than a
  // pattern repeat), so that it can be carried out at once, as Take would
  // have a byte at a time; 0 otherwise, and those go to Take.
  static std::size_t WholeSequenceAt(std::string_view text);

  const Text& sequence() const { return seq_; }
  // How many pattern repeats (16h 19h) are being written out, one inside the
  // other; the output device bounds their nesting with it.
  std::uint8_t patternDepth = 0;

 private:
  Step CommandStep();
  Step Finish(Outcome outcome);

  Text seq_;  // the sequence being collected; empty when none is open
};

// A pattern repeat is not sent: its pattern is written out as a statement.
bool IsPatternRepeat(const Text& sequence);
// The pattern of a complete pattern repeat, as many times as it asks.
std::string RepeatedPattern(const Text& sequence);
// Carries a complete sequence other than a pattern repeat out on the local
// screen; the caller gets it as it stands.
void CarryOutAvatarSequence(DoorTerminal& door, std::string_view sequence);
