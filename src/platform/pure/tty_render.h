// Turning the console's cells into the bytes a UTF-8 terminal with SGR
// colours needs to show them. Columns and rows count from 0 here; the
// sequences produced count from 1, as terminals do.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pure/screen.h"

// The SGR sequence for a PC attribute: bits 0-2 foreground, 3 intensity
// (the bright colours 90-97), 4-6 background, 7 blink.
std::string SgrForAttribute(std::uint8_t attr);

// The bytes that change a terminal showing `before` (nullptr when what it
// shows is unknown, so every cell is drawn) into one showing `after`, then
// put its cursor at (cursorColumn, cursorRow). Empty when nothing changed
// and the cursor stays.
std::string RenderScreen(const Screen* before, const Screen& after, int cursorColumn, int cursorRow,
                         int previousCursorColumn, int previousCursorRow);
