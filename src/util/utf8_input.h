// Utf8Input: what a UTF-8 caller types, turned back into code page 437 bytes
// for the kit. ASCII (the control bytes and the cursor sequences included)
// passes as it is; a character outside ASCII becomes its code page 437 byte
// when it has one in the upper half (80h-FFh). Everything else is dropped,
// never passed on as stray bytes: malformed UTF-8 (a lone continuation byte,
// a sequence cut short, an overlong form, a surrogate, a value beyond
// U+10FFFF, the bytes C0h, C1h and F5h-FFh) and characters that code page
// 437 lacks or shows only in its control range (typing a smiley must not
// send the door Ctrl-A, nor the house its Del key).
#pragma once

#include <cstdint>
#include <optional>

class Utf8Input {
 public:
  // The byte for the kit once a character is complete; nothing while one is
  // being collected or when the bytes are dropped. Works a byte at a time,
  // so a character split between two reads is put together.
  std::optional<std::uint8_t> Feed(std::uint8_t byte);
  void Reset();
  bool Collecting() const { return remaining_ > 0; }

 private:
  std::optional<std::uint8_t> Complete() const;
  void Start(std::uint8_t byte);

  char32_t codePoint_ = 0;
  int remaining_ = 0;      // continuation bytes still to come
  char32_t lowest_ = 0;    // the smallest value the sequence's length may carry
};
