// The two-word menus and their positions on the screens.
#include "app/listings_menu.h"

#include "app/listings_draw.h"
#include "control/key_input.h"

using namespace listings_key;

const TwoWayMenu kMainMenu = {{"EXiT", 25, 23}, {"WRiTE", 32, 23}, kLeft, kRight};
const TwoWayMenu kGroupMenu = {{"TEReSTRiAL", 44, 17}, {"SATeLiTE", 55, 17}, kLeft, kRight};
const TwoWayMenu kSatelliteMenu = {{"Sky", 53, 17}, {"Other", 53, 18}, kUp, kDown};
const TwoWayMenu kDropSaveMenu = {{"QUiT?", 14, 21}, {"SaVE?", 20, 21}, kLeft, kRight};

namespace {
void DrawWord(Door& door, const MenuWord& word, bool highlighted) {
  DrawChoice(door, word.column, word.row, word.label, highlighted);
}
}  // namespace

void DrawMenu(Door& door, const TwoWayMenu& menu, bool secondChosen) {
  DrawWord(door, menu.first, !secondChosen);
  DrawWord(door, menu.second, secondChosen);
}

MenuAnswer ApplyMenuKey(Door& door, const TwoWayMenu& menu, std::uint8_t key, bool& secondChosen) {
  if (key == kEnter) return MenuAnswer::Confirmed;
  if (key != menu.toFirstKey && key != menu.toSecondKey) return MenuAnswer::Ignored;
  secondChosen = key == menu.toSecondKey;
  DrawMenu(door, menu, secondChosen);
  return MenuAnswer::Moved;
}

bool ChooseFromMenu(Door& door, const TwoWayMenu& menu) {
  bool secondChosen = false;
  DrawMenu(door, menu, secondChosen);
  while (ApplyMenuKey(door, menu, GetKey(door), secondChosen) != MenuAnswer::Confirmed) {
  }
  return secondChosen;
}
