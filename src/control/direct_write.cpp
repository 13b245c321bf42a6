// DirectWrite: characters and the current attribute stored cell by cell.
#include "control/direct_write.h"

#include <algorithm>

#include "util/unwind_to_exit.h"

namespace {

constexpr int kInvalidRowError = 255;

}  // namespace

void DirectWrite(Console& console, std::uint8_t column, std::uint8_t row, const Text& text) {
  if (row >= Screen::kRows) RunTimeError(kInvalidRowError);
  // A column beyond the row leaves no room at all; counting the room as
  // negative would write into the following rows.
  if (column >= Screen::kColumns) return;
  std::size_t room = static_cast<std::size_t>(Screen::kColumns - column);
  std::size_t count = std::min(text.length(), room);
  std::uint8_t attr = console.TextAttr();
  Screen& screen = console.screen();
  for (std::size_t i = 0; i < count; ++i) {
    screen.at(column + static_cast<int>(i), row) = Cell{text[i], attr};
  }
}
