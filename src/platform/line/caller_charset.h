// The caller's character set: how the kit learns whether the line wants the caller's
// character set found out (--charset auto), and hands the platform the
// answer, for a line that starts in code page 437 and turns to UTF-8 for a
// terminal that showed one glyph for a two-byte character. And, for a line
// that reads keys in either encoding, how the kit times the start of a
// UTF-8 sequence that may be a code page 437 character on its own.
#pragma once

#include "platform/line/link.h"

enum class Charset { Cp437, Utf8 };

class CharsetChoice {
 public:
  virtual ~CharsetChoice() = default;
  // Whether the caller's terminal is to be asked which set it shows.
  virtual bool CharsetToBeAsked() = 0;
  // The set the terminal showed; the line sends in it from now on.
  virtual void TakeCharset(Charset charset) = 0;
};

class PartCharacterLine {
 public:
  virtual ~PartCharacterLine() = default;
  // Bytes that may start a UTF-8 character are held, and nothing else is
  // ready: the caller's next byte decides what they are.
  virtual bool PartCharacterHeld() = 0;
  // No next byte came in time: the held bytes are ready as the code page
  // 437 characters they are.
  virtual void GiveUpPartCharacter() = 0;
};

inline bool LineHoldsPartCharacter(Link& link) {
  auto* line = dynamic_cast<PartCharacterLine*>(&link);
  return line != nullptr && line->PartCharacterHeld();
}
inline void GiveUpPartCharacter(Link& link) {
  if (auto* line = dynamic_cast<PartCharacterLine*>(&link)) line->GiveUpPartCharacter();
}

// A line without the choice (a test's, one built without --charset auto)
// asks nothing and keeps what it sends.
inline bool LineAsksCharset(Link& link) {
  auto* choice = dynamic_cast<CharsetChoice*>(&link);
  return choice != nullptr && choice->CharsetToBeAsked();
}
inline void TellLineCharset(Link& link, Charset charset) {
  if (auto* choice = dynamic_cast<CharsetChoice*>(&link)) choice->TakeCharset(charset);
}
