// The two-word menus and their positions on the screens.
#include "app/listings_menu.h"

#include "lifecycle/door.h"
#include "app/listings_draw.h"
#include "control/key_input.h"

using namespace listings_key;

// A plain-text caller sees each menu on one row, the form's after the row's
// label from the field column on; no two words' brackets share a column.
const TwoWayMenu kMainMenu = {{"EXiT", 25, 23, 25}, {"WRiTE", 32, 23, 32}, kLeft, kRight};
const TwoWayMenu kGroupMenu = {{"TEReSTRiAL", 44, 17, 17}, {"SATeLiTE", 55, 17, 30}, kLeft, kRight};
const TwoWayMenu kSatelliteMenu = {{"Sky", 53, 17, 28}, {"Other", 53, 18, 34}, kUp, kDown};
const TwoWayMenu kDropSaveMenu = {{"QUiT?", 14, 21, 17}, {"SaVE?", 20, 21, 25}, kLeft, kRight};

namespace {
void DrawWord(Door& door, const MenuWord& word, bool highlighted) {
  DrawChoice(door, ColumnOf(door, word), word.row, word.label, highlighted);
}
}  // namespace

int ColumnOf(const Door& door, const MenuWord& word) { return DrawsTopDown(door) ? word.plainColumn : word.column; }

void DrawMenu(Door& door, const TwoWayMenu& menu, bool secondChosen) {
  DrawWord(door, menu.first, !secondChosen);
  DrawWord(door, menu.second, secondChosen);
}

MenuAnswer ApplyMenuKey(Door& door, const TwoWayMenu& menu, std::uint8_t key, bool& secondChosen) {
  if (key == kEnter) return MenuAnswer::Confirmed;
  if (key != menu.toFirstKey && key != menu.toSecondKey) return MenuAnswer::Ignored;
  const bool changed = secondChosen != (key == menu.toSecondKey);
  secondChosen = key == menu.toSecondKey;
  if (changed || !DrawsTopDown(door)) DrawMenu(door, menu, secondChosen);
  return changed ? MenuAnswer::Changed : MenuAnswer::Moved;
}

bool ChooseFromMenu(Door& door, const TwoWayMenu& menu) {
  bool secondChosen = false;
  DrawMenu(door, menu, secondChosen);
  while (ApplyMenuKey(door, menu, GetKey(door), secondChosen) != MenuAnswer::Confirmed) {
  }
  return secondChosen;
}
