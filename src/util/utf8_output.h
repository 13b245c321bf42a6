// Utf8Output: the door's code page 437 output as UTF-8, for a caller whose
// terminal reads UTF-8. Every glyph byte (7Fh and up) becomes its character;
// every byte below 20h stays the control it is on the wire (CR, LF, BS, TAB,
// BEL, FF, ESC and the AVATAR introducers), because the door never sends the
// control range to the caller as glyphs: the PC symbols of 01h-1Fh appear
// only on the sysop's own screen (the status line), so turning them into
// characters here would break the screen codes and gain nothing.
//
// AVATAR sequences are walked as the kit's mirror walks them, so that their
// parameter bytes (attributes, rows, columns, counts) pass unchanged whatever
// their value. The one AVATAR code that carries a glyph for the terminal to
// repeat, 19h ch n (and the pattern repeat 16h 19h), cannot name a character
// that takes several UTF-8 bytes; when its glyph is above 7Eh the repeat is
// written out as that many characters instead, which a terminal shows the
// same way.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class Utf8Output {
 public:
  // Appends what the bytes become to out. A sequence cut between two calls
  // is held and finished by the next, so output may be fed a byte at a time.
  void Feed(std::span<const std::uint8_t> bytes, std::string& out);
  // Forgets a sequence that was being collected (output purged, line reopened).
  void Reset();
  // True while part of an AVATAR sequence waits for the rest.
  bool Holding() const { return !held_.empty(); }

 private:
  void FeedByte(std::uint8_t byte, std::string& out);
  void FeedHeld(std::uint8_t byte, std::string& out);
  // How many bytes the held sequence has in all; 0 while that is not known yet.
  std::size_t HeldLength() const;
  void EmitHeld(std::string& out);

  std::string held_;  // the AVATAR sequence being collected, introducer first
};

// One byte of text as the caller's terminal should get it: a control byte as
// itself, a glyph byte as its character in UTF-8.
void AppendTextByte(std::string& out, std::uint8_t byte);
