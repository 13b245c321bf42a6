// What a terminal of the local console's size makes of ANSI bytes, read by
// libvterm and put in the local screen's cells (code page 437 characters,
// PC attributes) with its cursor: an expected screen that owes nothing to
// the door's own drawing code. Cursor columns and rows count from 1.
#pragma once

#include <vterm.h>

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/pure/screen.h"
#include "util/cp437.h"

namespace output_test {

struct AnsiReading {
  Screen screen;
  std::pair<int, int> cursor;
};

inline AnsiReading ReadAnsi(std::string_view ansi) {
  // ANSI colour numbers are red-green-blue from the low bit, the PC's are
  // blue-green-red.
  static constexpr std::uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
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
      const auto colour = [&](const VTermColor& c, bool isDefault, std::uint8_t fallback) -> std::uint8_t {
        if (isDefault || !VTERM_COLOR_IS_INDEXED(&c)) return fallback;
        return static_cast<std::uint8_t>(kPcColour[c.indexed.idx & 7] | (c.indexed.idx & 8));
      };
      auto fg = colour(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg), 7);
      const auto bg = colour(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg), 0);
      if (cell.attrs.bold) fg = static_cast<std::uint8_t>(fg | 8);
      reading.screen.at(column, row) =
          Cell{UnicodeToCp437(ch).value_or('?'),
               static_cast<std::uint8_t>(fg | (bg & 7) << 4 | (cell.attrs.blink ? 0x80 : 0))};
    }
  }
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
  reading.cursor = {cursor.col + 1, cursor.row + 1};
  vterm_free(vt);
  return reading;
}

}  // namespace output_test
