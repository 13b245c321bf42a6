// What a terminal of the local console's size makes of ANSI bytes, read by
// libvterm and put in the local screen's cells (code page 437 characters,
// PC attributes) with its cursor and the attribute its next character takes:
// an expected screen that owes nothing to the door's own drawing code.
// Cursor columns and rows count from 1.
#pragma once

#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/pure/screen.h"
#include "util/cp437.h"

namespace output_test {

struct AnsiReading {
  Screen screen;
  std::pair<int, int> cursor;
  std::uint8_t attr;  // the pen: what a character written next would show in
};

namespace ansi_reading_detail {

// A PC attribute from libvterm's colours and flags. ANSI colour numbers are
// red-green-blue from the low bit, the PC's are blue-green-red; a default
// colour is the PC's grey on black.
inline std::uint8_t PcAttribute(const VTermColor& fg, const VTermColor& bg, bool bold, bool blink) {
  static constexpr std::uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const auto colour = [](const VTermColor& c, bool isDefault, std::uint8_t fallback) -> std::uint8_t {
    if (isDefault || !VTERM_COLOR_IS_INDEXED(&c)) return fallback;
    return static_cast<std::uint8_t>(kPcColour[c.indexed.idx & 7] | (c.indexed.idx & 8));
  };
  auto pcFg = colour(fg, VTERM_COLOR_IS_DEFAULT_FG(&fg), 7);
  const auto pcBg = colour(bg, VTERM_COLOR_IS_DEFAULT_BG(&bg), 0);
  if (bold) pcFg = static_cast<std::uint8_t>(pcFg | 8);
  return static_cast<std::uint8_t>(pcFg | (pcBg & 7) << 4 | (blink ? 0x80 : 0));
}

}  // namespace ansi_reading_detail

namespace ansi_reading_detail {

inline AnsiReading ReadWithVterm(std::string_view ansi) {
  VTerm* vt = vterm_new(Screen::kRows, Screen::kColumns);
  vterm_set_utf8(vt, 1);
  VTermScreen* vtScreen = vterm_obtain_screen(vt);
  vterm_screen_reset(vtScreen, 1);
  const std::string utf8 = Cp437TextToUtf8(ansi);
  vterm_input_write(vt, utf8.data(), utf8.size());

  AnsiReading reading;
  for (int row = 0; row < Screen::kRows; ++row) {
    for (int column = 0; column < Screen::kColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(vtScreen, VTermPos{row, column}, &cell);
      const char32_t ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      reading.screen.at(column, row) = Cell{UnicodeToCp437(ch).value_or('?'),
                                            PcAttribute(cell.fg, cell.bg, cell.attrs.bold, cell.attrs.blink)};
    }
  }
  const VTermState* state = vterm_obtain_state(vt);
  VTermPos cursor;
  vterm_state_get_cursorpos(state, &cursor);
  reading.cursor = {cursor.col + 1, cursor.row + 1};
  VTermValue fg, bg, bold, blink;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &fg);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &bg);
  vterm_state_get_penattr(state, VTERM_ATTR_BOLD, &bold);
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &blink);
  reading.attr = PcAttribute(fg.color, bg.color, bold.boolean, blink.boolean);
  vterm_free(vt);
  return reading;
}

}  // namespace ansi_reading_detail

// `ansi` is code page 437 text with its escape sequences, as the door sends
// it. A PC's screen, and a caller's PC terminal, goes to the next row as
// soon as a character fills the last column (scrolling at the bottom);
// libvterm, as a VT100 does, keeps its cursor there until the next
// character. Where libvterm is left so, the reading is the PC's: as if a
// new line followed.
inline AnsiReading ReadAnsi(std::string_view ansi) {
  using ansi_reading_detail::ReadWithVterm;
  AnsiReading reading = ReadWithVterm(ansi);
  if (reading.cursor.first != Screen::kColumns) return reading;
  // A character more lands in column 80 unless a wrap is pending.
  const std::string probe = std::string(ansi) + "Z";
  if (ReadWithVterm(probe).cursor.first != 2) return reading;
  const std::uint8_t attr = reading.attr;
  reading = ReadWithVterm(std::string(ansi) + "\r\n");
  reading.attr = attr;
  return reading;
}

// The ANSI that puts a terminal's cursor at (column, row), where a test's
// caller stands before the bytes it is sent.
inline std::string AnsiAt(int column, int row) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// The ANSI that sets a terminal to a PC attribute from whatever it had: a
// reset, then every part of the attribute named.
inline std::string AnsiForAttribute(std::uint8_t attr) {
  static constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  std::string ansi = "\x1b[0";
  if (attr & 0x08) ansi += ";1";
  if (attr & 0x80) ansi += ";5";
  ansi += ";3" + std::to_string(kAnsiColour[attr & 7]) + ";4" + std::to_string(kAnsiColour[attr >> 4 & 7]) + "m";
  return ansi;
}

// Whether a screen and cursor are what a terminal shows after `ansi`: every
// cell, and the cursor where the terminal leaves its own.
inline ::testing::AssertionResult ShowsWhatTheAnsiShows(const Screen& screen, std::pair<int, int> cursor,
                                                        std::string_view ansi) {
  const AnsiReading reading = ReadAnsi(ansi);
  if (screen == reading.screen && cursor == reading.cursor) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  // The characters alone may agree where an attribute does not.
  for (int row = 0; row < Screen::kRows; ++row) {
    for (int column = 0; column < Screen::kColumns; ++column) {
      const Cell& shown = screen.at(column, row);
      const Cell& read = reading.screen.at(column, row);
      if (shown == read) continue;
      failure << "first difference at column " << column + 1 << ", row " << row + 1 << ": " << int(shown.ch) << "/"
              << int(shown.attr) << " against " << int(read.ch) << "/" << int(read.attr) << " read\n";
      row = Screen::kRows;
      break;
    }
  }
  return failure << "the screen, cursor at (" << cursor.first << ", " << cursor.second
                                       << "):\n"
                                       << DumpScreen(screen) << "read from the ANSI, cursor at ("
                                       << reading.cursor.first << ", " << reading.cursor.second << "):\n"
                                       << DumpScreen(reading.screen);
}

}  // namespace output_test
