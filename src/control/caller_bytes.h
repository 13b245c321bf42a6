// The caller's bytes as the key translator gets them: the line's, with the
// terminal's answer to the start-up charset question taken out while it is
// waited for (or may still come late), and the start of a UTF-8 character
// that no further byte completes taken, after a short wait, as the code
// page 437 characters it is (a line reading keys in either encoding holds
// such bytes until it knows).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

class DoorControl;
class PartCharacterLine;

// The wait for the rest of a UTF-8 character the line holds. The line's
// side that holds it is looked up once, at the first poll: a cast at every
// poll would cost more than the rest of the poll.
struct PartCharacterWait {
  std::optional<PartCharacterLine*> line;   // nullptr: a line that holds none
  std::optional<std::chrono::nanoseconds> due;  // on the clock's elapsed time
};

// How long the start of a UTF-8 character waits for the rest: a terminal
// sends a character's bytes together, as it sends a cursor key's.
inline constexpr std::chrono::milliseconds kPartCharacterWait{100};

// The next byte for the translator; nothing when none is waiting. Never
// waits itself: a part character held keeps its deadline in the key input's state
// (partCharacter).
std::optional<std::uint8_t> NextCallerByte(DoorControl& door);

// When the caller's bytes next want the poll, from now (nothing: not theirs
// to ask), for the door's one wait, on a remote line with room for keys:
// bytes the line has delivered (or the charset probe has given back) wait
// to be translated now;
std::optional<std::chrono::nanoseconds> CallerBytesWaitingDueIn(DoorControl& door);
// the start of a UTF-8 character without the rest is given up.
std::optional<std::chrono::nanoseconds> PartCharacterDueIn(DoorControl& door);
