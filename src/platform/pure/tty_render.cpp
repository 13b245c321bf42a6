// Screen rendering for the sysop's terminal: only the cells that changed,
// each run reached by one cursor move, colours switched only when they do.
#include "platform/pure/tty_render.h"

#include <array>

#include "util/cp437.h"

namespace {

// PC colour 0..7 to the ANSI colour digit (PC blue 1 is ANSI 4, and so on).
constexpr std::array<char, 8> kAnsiColour = {'0', '4', '2', '6', '1', '5', '3', '7'};

void MoveTo(std::string& out, int column, int row) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

}  // namespace

std::string SgrForAttribute(std::uint8_t attr) {
  std::string sgr = "\x1b[0;";
  sgr += (attr & 0x08) ? '9' : '3';
  sgr += kAnsiColour[attr & 0x07];
  sgr += ";4";
  sgr += kAnsiColour[(attr >> 4) & 0x07];
  if (attr & 0x80) sgr += ";5";
  sgr += 'm';
  return sgr;
}

std::string RenderScreen(const Screen* before, const Screen& after, int cursorColumn, int cursorRow,
                         int previousCursorColumn, int previousCursorRow) {
  std::string out;
  int currentAttr = -1;  // what the terminal writes with is not known yet
  for (int row = 0; row < Screen::kRows; ++row) {
    int nextColumn = -1;  // where the terminal's cursor is after the last glyph, -1 unknown
    for (int column = 0; column < Screen::kColumns; ++column) {
      const Cell& cell = after.at(column, row);
      if (before && before->at(column, row) == cell) continue;
      if (out.empty()) out += "\x1b[?25l";  // no cursor flicker while drawing
      if (nextColumn != column) MoveTo(out, column, row);
      if (cell.attr != currentAttr) {
        out += SgrForAttribute(cell.attr);
        currentAttr = cell.attr;
      }
      AppendUtf8(out, Cp437ToUnicode(cell.ch));
      // After the last column the terminal's cursor waits to wrap: place it
      // again rather than rely on where it stands.
      nextColumn = column + 1 < Screen::kColumns ? column + 1 : -1;
    }
  }
  if (out.empty() && cursorColumn == previousCursorColumn && cursorRow == previousCursorRow) return out;
  MoveTo(out, cursorColumn, cursorRow);
  if (out.compare(0, 6, "\x1b[?25l") == 0) out += "\x1b[?25h";
  return out;
}
