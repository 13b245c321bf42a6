// CallerCharset: how the kit learns whether the line wants the caller's
// character set found out (--charset auto), and hands the platform the
// answer, for a line that starts in code page 437 and turns to UTF-8 for a
// terminal that showed one glyph for a two-byte character.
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

// A line without the choice (a test's, one built without --charset auto)
// asks nothing and keeps what it sends.
inline bool LineAsksCharset(Link& link) {
  auto* choice = dynamic_cast<CharsetChoice*>(&link);
  return choice != nullptr && choice->CharsetToBeAsked();
}
inline void TellLineCharset(Link& link, Charset charset) {
  if (auto* choice = dynamic_cast<CharsetChoice*>(&link)) choice->TakeCharset(charset);
}
