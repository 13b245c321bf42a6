// Saving and restoring a rectangle of the local screen's cells. Columns and
// rows count from 1 in the block, from 0 in the cells.
#include "term/screen_area.h"

#include "term/door_terminal.h"

namespace {
constexpr std::uint8_t kForcedRedraw = 10;

bool OnScreen(int column, int row) {
  return column >= 1 && column <= Screen::kColumns && row >= 1 && row <= Screen::kRows;
}

// Calls visit(cell of the block, column, row) for each cell of the area.
template <typename Visit>
void ForEachCell(ScreenAreaBlock& block, Visit visit) {
  std::size_t i = 0;
  for (int r = 0; r < block.height; ++r)
    for (int c = 0; c < block.width; ++c) visit(block.cells[i++], block.left + c, block.top + r);
}
}  // namespace

ScreenAreaBlock SaveScreenArea(DoorTerminal& door, std::uint8_t left, std::uint8_t top, std::uint8_t width,
                               std::uint8_t height) {
  Console& console = door.platform.console;
  ScreenAreaBlock block;
  block.left = left;
  block.top = top;
  block.cursorColumn = static_cast<std::uint8_t>(console.WhereX());
  block.cursorRow = static_cast<std::uint8_t>(console.WhereY());
  block.width = width;
  block.height = height;
  block.remoteAttr = door.terminal.remoteAttr;
  block.statusLine = door.call.exitInfo.get(exitinfo::statusLine);
  block.cells.resize(static_cast<std::size_t>(width) * height);
  const Screen& screen = console.screen();
  ForEachCell(block, [&screen](Cell& cell, int column, int row) {
    if (OnScreen(column, row)) cell = screen.at(column - 1, row - 1);
  });
  return block;
}

void RestoreScreenArea(DoorTerminal& door, ScreenAreaBlock block) {
  Console& console = door.platform.console;
  console.GotoXY(block.cursorColumn, block.cursorRow);
  console.SetTextAttr(block.remoteAttr);
  door.terminal.remoteAttr = block.remoteAttr;
  Screen& screen = console.screen();
  ForEachCell(block, [&screen](Cell& cell, int column, int row) {
    if (OnScreen(column, row)) screen.at(column - 1, row - 1) = cell;
  });
  // Only the whole screen holds the status line.
  const bool wholeScreen = block.width == Screen::kColumns && block.height == Screen::kRows;
  if (wholeScreen) door.terminalAbove.RedrawStatusLine(static_cast<std::uint8_t>(block.statusLine + kForcedRedraw));
}
