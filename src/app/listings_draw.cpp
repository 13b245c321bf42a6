// Drawing helpers of the listings screens.
#include "app/listings_draw.h"

#include "term/door_output.h"
#include "term/screen_control.h"

using namespace listings_colour;

std::string LiteralText(const Text& typed) {
  std::string shown;
  for (char c : typed.view()) {
    shown += c;
    if (c == '`') shown += c;
  }
  return shown;
}

void WriteAt(Door& door, int column, int row, std::string_view text) {
  GotoXY(door, column, row);
  DoorWrite(door, text);
}

void DrawChoice(Door& door, int column, int row, std::string_view label, bool highlighted) {
  // The background keeps only three bits: white becomes the light grey bar.
  SetForeground(door, kYellow);
  SetBackground(door, highlighted ? kWhite : kBlack);
  WriteAt(door, column, row, label);
}

void DrawConfirmed(Door& door, int column, int row, std::string_view label) {
  SetForeground(door, kLightGreen);
  SetBackground(door, kBlack);
  WriteAt(door, column, row, label);
}
