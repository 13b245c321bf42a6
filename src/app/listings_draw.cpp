// Drawing helpers of the listings screens.
#include "app/listings_draw.h"

#include "lifecycle/door.h"
#include "term/door_output.h"
#include "term/screen_control.h"

using namespace listings_colour;

namespace {

constexpr int kPlainLabelColumn = 4;

// Blanks either side of a word that is not chosen wipe the brackets an
// earlier choice left there.
void WriteMarked(Door& door, int column, int row, std::string_view label, bool marked) {
  if (!DrawsTopDown(door)) {
    WriteAt(door, column, row, label);
    return;
  }
  std::string shown(1, marked ? '[' : ' ');
  shown += label;
  shown += marked ? ']' : ' ';
  WriteAt(door, column - 1, row, shown);
}

}  // namespace

std::string LiteralText(const Text& typed) {
  std::string shown;
  for (char c : typed.view()) {
    shown += c;
    if (c == '`') shown += c;
  }
  return shown;
}

bool DrawsTopDown(const Door& door) { return CurrentEmulation(door) == Emulation::Plain; }

void MoveTo(Door& door, int column, int row) { GotoXY(door, column, DrawsTopDown(door) ? CursorRow(door) : row); }

void StartOwnRow(Door& door) {
  if (DrawsTopDown(door) && CursorColumn(door) != 1) DoorWriteLine(door);
}

void StartLabelledRow(Door& door, std::string_view label) {
  if (!DrawsTopDown(door)) return;
  StartOwnRow(door);
  WriteAt(door, kPlainLabelColumn, CursorRow(door), label);
}

void WriteAt(Door& door, int column, int row, std::string_view text) {
  MoveTo(door, column, row);
  DoorWrite(door, text);
}

void DrawChoice(Door& door, int column, int row, std::string_view label, bool highlighted) {
  // The background keeps only three bits: white becomes the light grey bar.
  SetForeground(door, kYellow);
  SetBackground(door, highlighted ? kWhite : kBlack);
  WriteMarked(door, column, row, label, highlighted);
}

void DrawConfirmed(Door& door, int column, int row, std::string_view label) {
  SetForeground(door, kLightGreen);
  SetBackground(door, kBlack);
  WriteMarked(door, column, row, label, true);
}
