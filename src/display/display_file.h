// Showing a display file to the caller: the form that suits the caller's
// terminal, sent through the door output (so its inline codes work), with an
// optional "more" prompt at every page and keys that stop it.
#pragma once

#include <cstdint>

#include "control/display_paging.h"
#include "util/text.h"

class DoorDisplay;

// What DisplayFile tells; any other value is the key that ended the display.
inline constexpr std::uint8_t kDisplayShown = 0;
inline constexpr std::uint8_t kDisplayNotFound = 1;
inline constexpr std::uint8_t kDisplayStopAnswer = 2;

// Shows `name`: a base name searched for in the caller's forms and the
// display directories, or, when it holds "\", "/" or ".", the file named as
// it stands. stopKeys (empty: none) end the display when pressed; with
// Paging::None it runs without pauses. A display started while one runs is nested and
// leaves the outer one's stop keys, keys and paging alone.
std::uint8_t DisplayFile(DoorDisplay& door, const Text& name, const Text& stopKeys, Paging paging);
