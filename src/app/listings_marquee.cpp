// The welcome line's scrolling.
#include "app/listings_marquee.h"

#include "app/listings_draw.h"
#include "control/key_input.h"
#include "term/door_output.h"
#include "term/screen_control.h"

using namespace listings_colour;

namespace {
constexpr std::uint16_t kStepPause = 100;
}  // namespace

void ScrollMarqueeUntilKey(Door& door, Text& marquee) {
  for (;;) {
    SetBackground(door, kBlack);
    SetForeground(door, kYellow);
    MoveTo(door, kMarqueeColumn, kMarqueeRow);
    if (PollKeys(door)) return;
    DoorWrite(door, marquee.substr(1).view());
    DoorDelay(door, kStepPause);
    // The first character goes round to the end.
    Text rotated = marquee.substr(1);
    if (!marquee.empty()) rotated += static_cast<char>(marquee[0]);
    marquee = rotated;
  }
}
