// The local ANSI mirror: interprets ANSI escape sequences in what the door
// sent to the caller on the local screen and writes every other character to
// the local console, a run at a time. Cursor positions count from 1, as on
// the console.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class DoorTerminal;

// What the mirror keeps between characters, so a sequence split across two
// writes goes on where it stopped.
struct AnsiMirrorState {
  // The parameters a sequence can carry, counted from 1.
  static constexpr std::uint8_t kMaxParams = 100;
  // ansiParamIndex never passes this: parameters after the hundredth are
  // collected here and never applied, so a run of ";" cannot reach past the
  // table.
  static constexpr std::uint8_t kOverflowParam = kMaxParams + 1;

  bool ansiEscape = false;
  std::uint8_t ansiParamIndex = 0;
  std::array<std::uint8_t, kOverflowParam + 1> ansiParams{};  // [0] unused
  std::uint8_t savedColumn = 1;
  std::uint8_t savedRow = 1;
};

class AnsiMirror {
 public:
  // Takes all of the text sent to the caller; a sequence left open at its
  // end goes on with the next text.
  void Feed(DoorTerminal& door, std::string_view text);
  const AnsiMirrorState& state() const { return state_; }

 private:
  void FeedSequences(DoorTerminal& door, std::string_view text, std::size_t escape);

  AnsiMirrorState state_;
};

// The attribute after one parameter of an ANSI "m" sequence; remoteAttr is
// the caller's attribute, whose foreground parameter 25 takes.
std::uint8_t ApplyAttributeParameter(std::uint8_t attr, std::uint8_t remoteAttr, std::uint8_t parameter);
