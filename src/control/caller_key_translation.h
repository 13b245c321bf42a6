// Caller key translation: the bytes a caller's terminal sends for cursor and
// control keys become the two-byte extended keys of the PC keyboard (NUL and
// the key's code). The translator is fed one byte at a time as the line
// delivers them and keeps its whole state in one member, so a sequence split
// across arrivals works; an unfinished one is given a deadline (WaitFor), and
// whoever feeds it calls Expire once that has passed. It never waits itself.
// Beside the sequences callers' terminals always sent, the longer ones of
// xterm-style terminals (ESC "[" with parameters, ESC "O") become the same
// keys, and one that stands for no key of the door is taken whole and typed
// nowhere.
#pragma once

#include <chrono>
#include <cstdint>

#include "term/key_codes.h"
#include "util/text.h"

// What the translator has seen of a sequence that is not complete yet.
enum class CallerSequence : std::uint8_t {
  None,          // between keys
  AfterNul,      // a NUL: the next byte is a key code
  AfterEsc,      // an ESC: "[" opens a cursor sequence, anything else is plain
  AfterBracket,  // ESC "[": the next byte is the final one, or a parameter
  InParameters,  // ESC "[" (or ESC "O") and parameters: until the final byte
  AfterSs3,      // ESC "O": the next byte is the final one
};

// How long an open sequence waits for its next byte, counted from the byte
// before it, before it is taken as it stands.
struct SequenceWait {
  bool limited;                     // false: until a byte comes or the call ends
  std::chrono::milliseconds longest;  // 0: only bytes that arrived with it
};

// The wait for the sequence's next byte, by what has been seen so far.
SequenceWait WaitFor(CallerSequence open);

// What one byte (or a wait that ran out) contributes to the caller's keys.
struct CallerKeys {
  Text keys;           // to append to the caller's key buffer, maybe empty
  bool plain = false;  // one byte no rule translates: a pause key may take it
};

class CallerKeyTranslator {
 public:
  CallerKeys Feed(std::uint8_t byte);
  // No next byte came within the wait: a lone ESC is ESC, a lone NUL is
  // dropped. (The wait after ESC "[" never runs out: a caller who sends no
  // more is an idle caller.)
  CallerKeys Expire();

  CallerSequence open() const { return open_; }

 private:
  CallerKeys Between(std::uint8_t byte);
  CallerKeys Finish(Text keys);
  CallerKeys StartParameters(std::uint8_t byte);
  CallerKeys Parameter(std::uint8_t byte);
  CallerKeys Final(std::uint8_t byte);

  CallerSequence open_ = CallerSequence::None;
  // Of an ESC "[" or ESC "O" sequence with parameters: which introducer, and
  // the first parameter's number (the key of a "~" sequence; what follows a
  // ";" is a modifier, which leaves the key as it is).
  bool ss3_ = false;
  std::uint16_t firstNumber_ = 0;
  bool firstNumberEnded_ = false;
};
