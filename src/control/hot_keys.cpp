// The default hot-key table and the routines that end the call from the
// sysop's keyboard.
#include "control/hot_keys.h"

#include <array>
#include <cstdint>

#include "door/door.h"
#include "util/door_end.h"

namespace {
struct DefaultKeyHook {
  std::uint8_t extendedCode;
  Hook routine;
};

// Alt-Q 16, Alt-O 24, Alt-S 31, Alt-G 34, Alt-H 35, Alt-J 36, Alt-L 38,
// Alt-N 49, Up 72, Down 80 and Alt-F1..Alt-F10 104..113 take the other
// routines as they are built.
constexpr std::array kDefaultKeyHooks = {
    DefaultKeyHook{16, QuitKey},
};
}  // namespace

void QuitKey(Door&) { EndDoor(0); }

void InstallDefaultKeyHooks(Door& door) {
  for (const DefaultKeyHook& entry : kDefaultKeyHooks) door.state.keyHooks[entry.extendedCode] = entry.routine;
}
