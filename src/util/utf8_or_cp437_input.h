// Utf8OrCp437Input: what a caller types when the door cannot know which of
// the two encodings their terminal sends (one BBS entry for every caller).
// A complete, valid UTF-8 sequence becomes the code page 437 byte of its
// character; every other byte of 80h and up is the code page 437 character
// it already is (a lone 82h is é, C3h followed by a letter is ├ and the
// letter). What is valid UTF-8 but has no glyph in the upper half of code
// page 437 (the euro sign, a smiley that would be Ctrl-A) is dropped, as
// Utf8Input drops it. ASCII passes as it is.
//
// The two overlap only in the lead bytes C2h-F4h: a code page 437 caller's
// ├, ß or box drawing there is held until the next byte shows whether a
// UTF-8 sequence follows, or until whoever feeds the bytes gives up on the
// rest (GiveUp: the kit waits a short while, as for a lone ESC). The second byte is checked against the lead's
// range (no overlong form, no surrogate, nothing beyond U+10FFFF), so a
// sequence is given up at the first byte UTF-8 does not allow.
#pragma once

#include <cstdint>
#include <string>

class Utf8OrCp437Input {
 public:
  // Appends the code page 437 bytes this byte completes: none while a UTF-8
  // sequence may still be coming, several when one is broken off (its bytes
  // as code page 437, then what the breaking byte makes).
  void Feed(std::uint8_t byte, std::string& out);
  void Reset() { held_.clear(); }
  // No more came in time: what is held is code page 437 after all.
  void GiveUp(std::string& out) {
    out += held_;
    held_.clear();
  }
  bool Collecting() const { return !held_.empty(); }

 private:
  void Start(std::uint8_t byte, std::string& out);
  void Complete(std::string& out);

  std::string held_;  // the lead byte and the continuation bytes so far (at most 3)
  int remaining_ = 0;  // continuation bytes still to come
  std::uint8_t secondLow_ = 0x80, secondHigh_ = 0xBF;  // what the lead allows as its second byte
};
