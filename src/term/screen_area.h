// Saving a rectangle of the local screen and putting it back, around
// commands that take the whole screen over. Columns and rows count from 1.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pure/screen.h"

class DoorTerminal;

struct ScreenAreaBlock {
  std::uint8_t left = 1;
  std::uint8_t top = 1;
  std::uint8_t cursorColumn = 1;
  std::uint8_t cursorRow = 1;
  std::uint8_t width = 0;
  std::uint8_t height = 0;
  std::uint8_t remoteAttr = 0x07;  // the caller's attribute when saved
  std::uint8_t statusLine = 10;    // the status-line page when saved
  std::vector<Cell> cells;         // row after row; cells off the screen stay blank
};

ScreenAreaBlock SaveScreenArea(DoorTerminal& door, std::uint8_t left, std::uint8_t top, std::uint8_t width,
                               std::uint8_t height);
// Puts the cells, the cursor and the saved attribute back (textAttr and
// remoteAttr both); after the whole screen, the status line is redrawn.
// Nothing is sent to the caller. The block is used up.
void RestoreScreenArea(DoorTerminal& door, ScreenAreaBlock block);
