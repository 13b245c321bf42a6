// The sysop's status line: two rows at the bottom of the local screen (rows
// 23 and 24 counting from 0) that the caller never sees, drawn from the page
// table of status_pages.h, and the output window that makes room for it.
#pragma once

#include <cstdint>

#include "util/text.h"

class DoorControl;

inline constexpr std::uint8_t kStatusRow1 = 23;
inline constexpr std::uint8_t kStatusRow2 = 24;
// The page that removes the status line; p + this redraws page p.
inline constexpr std::uint8_t kNoStatusPage = 10;
inline constexpr std::uint8_t kForcedRedraw = 10;

// The attribute of pages 1 to 9 and of the sysop prompts drawn on their rows,
// and the one "[WANTS CHAT]" blinks in, from the configuration's colours.
std::uint8_t StatusColour(const DoorControl& door);
std::uint8_t AlertColour(const DoorControl& door);

// p = 1 to 10 shows page p unless it is already shown; p = 11 to 20 redraws
// page p - 10 even if it is; any other p does nothing. Pages 1 to 9 confine
// the door's output to the 23 rows above the status line, page 10 gives it
// the whole screen. Only the local screen's cells change.
void ShowStatusPage(DoorControl& door, std::uint8_t page);

// For the sysop's prompts on the status rows: the text padded with blanks to
// the screen's width in StatusColour at column 0 of the row; the attribute
// is put back afterwards.
void WriteStatusRow(DoorControl& door, std::uint8_t row, const Text& text);
// Waits for a key at the local keyboard only, sleeping between looks until a
// key or a signal (WaitForLocalInput); the caller's line is not read and the
// watch does not run meanwhile. An
// extended key comes as NUL and then its code, as two keys.
std::uint8_t WaitForLocalKey(DoorControl& door);
