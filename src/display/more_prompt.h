// The "more" prompt of a display: the line and column count over the file's
// raw bytes, and the prompt at a full page. Lines and columns count from 1; a
// form feed sets both to 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/text.h"

class DoorDisplay;

// Counts lines and columns the way a page fills on the caller's screen,
// without interpreting any code or sequence: only BEL, backspace, line feed,
// form feed and carriage return are told apart, and a byte after the 80th
// column counts as a wrap.
struct PageCounter {
  std::uint8_t line = 1;
  std::uint8_t column = 1;

  // How many of the bytes, from the first, belong to the page: as many as
  // are looked at while the line count is below the page length.
  std::size_t Take(std::string_view bytes, std::uint16_t pageLength);
  bool PageFull(std::uint16_t pageLength) const { return line == pageLength; }
};

// The smallest screen a page fits: with one line or none the count would
// never reach a page, or reach it at every byte.
inline constexpr std::uint16_t kSmallestPage = 2;

enum class MoreAnswer { Continue, NonStop, Stop };

// The prompt of the caller's language (text 68), cut to 80 characters: its
// first three characters are the continue, stop and non-stop keys, its words
// start at the fifth.
Text MorePromptText(DoorDisplay& door);

// Shows the prompt's words in light grey, waits for one of its keys (Enter
// continues), puts the colour back and rubs the words out.
MoreAnswer AskMore(DoorDisplay& door, const Text& prompt);
