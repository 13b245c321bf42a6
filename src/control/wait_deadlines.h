// The door's deadlines: what falls due while it waits, and how long its one
// wait may therefore sleep. Ticks are the timer's; the caller's key sequence
// is timed on the clock's finer elapsed time.
#pragma once

#include <chrono>
#include <cstdint>

class DoorControl;

// The kinds of deadline a waiting door keeps.
enum class Deadline : std::uint8_t {
  None,             // nothing due: only input or a signal wakes the door
  InputWaiting,     // bytes the line has delivered are still to be translated
  CallerSequence,   // an unfinished caller key sequence is taken as it stands
  CharsetAnswer,    // the wait for the terminal's answer about its character set is over
  PartCharacter,    // the start of a UTF-8 character without the rest is taken as code page 437
  DelayEnd,         // a DoorDelay is over
  CallersMinute,    // the caller uses up the next minute of their time
  Inactivity,       // the next idle minute (the warning, the disconnection)
  StatusClock,      // the clock on status-line page 4 is redrawn
  OutputHeldBack,   // output the line had no room for is tried again
  CarrierLook,      // a line whose carrier shows only when asked is asked again
  DrainLook,        // a drain waiting for the line looks at it again
};

struct NextDeadline {
  Deadline kind = Deadline::None;
  std::chrono::nanoseconds in{0};  // from now; Multitasker::kNoDeadline for None
};

// The deadline that falls due first, asked of the rules that keep them
// (the watch, the poll, the caller's bytes, the charset probe, the line).
// While a drain waits, its look is the only deadline. Before the door has
// started nothing else is kept either: only the console is read then.
NextDeadline FirstDeadline(DoorControl& door);
