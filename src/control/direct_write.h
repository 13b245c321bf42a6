// DirectWrite: a text put straight into the local screen's cells, for the
// sysop's status line. Column and row count from 0.
#pragma once

#include <cstdint>

#include "platform/console/console.h"
#include "util/text.h"

// Writes at most the first 80 characters of the text at the 0-based column
// and row, in the console's current text attribute, cut at the end of the
// row. The cursor and the attribute stay as they are and nothing reaches the
// caller. A row above 24 is run-time error 255; a column past the last one
// writes nothing.
void DirectWrite(Console& console, std::uint8_t column, std::uint8_t row, const Text& text);
