// The welcome line's scrolling.
#include "app/listings_marquee.h"

#include "lifecycle/door.h"
#include "app/listings_draw.h"
#include "control/key_input.h"
#include "term/door_output.h"
#include "term/screen_control.h"

using namespace listings_colour;

namespace {
constexpr std::uint16_t kStepPause = 100;
}  // namespace

// The poll comes before the step's colours and cursor move rather than
// between them and the text, so that each step reaches the line as one write
// (at the delay's first poll); what is sent is the same either way.
void ScrollMarqueeUntilKey(Door& door, Text& marquee) {
  for (;;) {
    const bool keyWaiting = PollKeys(door);
    SetBackground(door, kBlack);
    SetForeground(door, kYellow);
    MoveTo(door, kMarqueeColumn, kMarqueeRow);
    if (keyWaiting) return;
    DoorWrite(door, marquee.substr(1).view());
    // A key ends the pause at once; the next pass sees it and returns, and
    // what it sends is what the end of a whole pause would have sent.
    DelayUntilKey(door, kStepPause);
    // The first character goes round to the end.
    Text rotated = marquee.substr(1);
    if (!marquee.empty()) rotated += static_cast<char>(marquee[0]);
    marquee = rotated;
  }
}
