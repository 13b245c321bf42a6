// The ten pages of the sysop's status line as texts: each page is the two
// lines drawn at the bottom of the local screen. Columns count from 0.
#pragma once

#include <cstdint>

#include "util/text.h"

class DoorControl;

// Every line of a page is at most this wide: the width of the screen.
inline constexpr std::size_t kStatusWidth = 80;

struct StatusPageLines {
  Text first;   // row 23
  Text second;  // row 24
};

// The two lines of page 1 to 10, before they are padded to the screen's
// width; any other page gives two empty lines. Page 1 reads PAGESTAT.RA.
StatusPageLines BuildStatusPage(DoorControl& door, std::uint8_t page);

// The caller's age in whole years from the stored birth date (month, day and
// two-digit year) and today's date; 0 when the date cannot be read or lies
// in the current two-digit year or later.
std::uint8_t CallerAge(DoorControl& door);

// The sysop-key reminder of page 9.
extern const Text kHelpLine1;
extern const Text kHelpLine2;
