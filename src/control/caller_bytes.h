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

class Door;

// How long the start of a UTF-8 character waits for the rest: a terminal
// sends a character's bytes together, as it sends a cursor key's.
inline constexpr std::chrono::milliseconds kPartCharacterWait{100};

// The next byte for the translator; nothing when none is waiting. Never
// waits itself: a part character held keeps its deadline in DoorState.
std::optional<std::uint8_t> NextCallerByte(Door& door);
