// Charset probe: for a line started with --charset auto, the caller's
// terminal is asked at the start of the call which character set it shows.
// The door sends, at the start of a row, one character that is two bytes in
// UTF-8, then asks where the cursor is: a terminal that reads UTF-8 moved
// one column, one that reads code page 437 moved two (a glyph for each
// byte). The answer is waited for on the door's one wait, with the call
// watched as in any wait; keys the caller types around it stay keys.
#pragma once

#include <chrono>
#include <optional>

class DoorControl;

// Runs once at start-up, after the line is open and the caller's emulation
// is known and before the first screen: asks (an ANSI or AVATAR caller
// only), tells the line the answer, wipes the question off the caller's
// screen and logs the choice. Nothing happens on a line that was not told
// to ask.
void ProbeCallerCharset(DoorControl& door);

// A cursor position report taken out of the caller's bytes (caller_bytes):
// the answer while it is waited for, dropped when it comes late.
void TakeCharsetAnswer(DoorControl& door, int column);

// When the wait for the answer is over, from now, while the door asks (on
// a remote line only); nothing otherwise, for the door's one wait.
std::optional<std::chrono::nanoseconds> CharsetAnswerDueIn(DoorControl& door);
