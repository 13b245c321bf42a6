// The two-word menus of the listings screens (leave or write, terrestrial or
// satellite, Sky or other, drop or save): one word highlighted, two keys
// that move the highlight, Enter that confirms. Columns and rows count from 1.
#pragma once

#include <cstdint>

class Door;

// The second byte of an extended key; typed as ordinary letters they act the same.
namespace listings_key {
inline constexpr std::uint8_t kUp = 'H';
inline constexpr std::uint8_t kDown = 'P';
inline constexpr std::uint8_t kLeft = 'K';
inline constexpr std::uint8_t kRight = 'M';
inline constexpr std::uint8_t kEnter = '\r';
}  // namespace listings_key

struct MenuWord {
  const char* label;
  int column;
  int row;
  int plainColumn;  // its place on the one row a plain-text caller sees the menu on
};

struct TwoWayMenu {
  MenuWord first;
  MenuWord second;
  std::uint8_t toFirstKey;   // left or up
  std::uint8_t toSecondKey;  // right or down
};

extern const TwoWayMenu kMainMenu;       // "EXiT" / "WRiTE"
extern const TwoWayMenu kGroupMenu;      // "TEReSTRiAL" / "SATeLiTE"
extern const TwoWayMenu kSatelliteMenu;  // "Sky" / "Other"
extern const TwoWayMenu kDropSaveMenu;   // "QUiT?" / "SaVE?"

// Where the word is drawn for this caller.
int ColumnOf(const Door& door, const MenuWord& word);

// Both words, the chosen one highlighted, the first drawn first.
void DrawMenu(Door& door, const TwoWayMenu& menu, bool secondChosen);

// Moved: a move key that kept the choice; Changed: one that changed it.
enum class MenuAnswer { Ignored, Moved, Changed, Confirmed };

// Acts on one key: a move key sets the choice and redraws both words (even
// when the choice stays, except for a plain-text caller, whose menu may
// have to take a row of its own to be redrawn), Enter confirms, every other
// key is ignored.
MenuAnswer ApplyMenuKey(Door& door, const TwoWayMenu& menu, std::uint8_t key, bool& secondChosen);

// Draws the menu with the first word chosen and reads keys until Enter;
// true when the second word was confirmed.
bool ChooseFromMenu(Door& door, const TwoWayMenu& menu);
