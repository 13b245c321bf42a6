// The listing screen. Columns and rows count from 1; entry n of the listing
// is on row 13 + n.
#include "app/listing_screen.h"

#include <array>

#include "lifecycle/door.h"
#include "app/closing_screen.h"
#include "app/listings_draw.h"
#include "app/listings_files.h"
#include "app/listings_marquee.h"
#include "app/listings_menu.h"
#include "control/key_input.h"
#include "term/door_output.h"
#include "term/screen_control.h"
#include "display/display_file.h"

using namespace listings_colour;
using namespace listings_key;

namespace {

constexpr int kFirstEntryRow = 14;

struct ShownColumn {
  int column;
  ListingColumn Listing::*texts;
};

// Written one column after the other, each entry followed by a line end.
constexpr std::array<ShownColumn, 4> kShownColumns = {{
    {6, &Listing::titles},
    {47, &Listing::days},
    {57, &Listing::channels},
    {68, &Listing::times},
}};

void DrawColumn(Door& door, const ShownColumn& shown, const ListingColumn& texts) {
  for (std::size_t n = 0; n < texts.size(); ++n) {
    GotoXY(door, shown.column, kFirstEntryRow + static_cast<int>(n));
    DoorWriteLine(door, LiteralText(texts[n]));
  }
}

// A plain-text caller's cursor cannot go back up, so column after column
// would leave every column but the first below the listing: the entries
// go row by row instead, each on a row of its own under the headings.
void DrawRows(Door& door, const Listing& listing) {
  for (std::size_t n = 0; n < kListingEntries; ++n) {
    for (const ShownColumn& shown : kShownColumns) {
      MoveTo(door, shown.column, kFirstEntryRow + static_cast<int>(n));
      DoorWrite(door, LiteralText((listing.*shown.texts)[n]));
    }
    DoorWriteLine(door);
  }
}

void DrawListing(Door& door, const Listing& listing) {
  if (CurrentEmulation(door) == Emulation::Plain) {
    DrawRows(door, listing);
    return;
  }
  for (const ShownColumn& shown : kShownColumns) DrawColumn(door, shown, listing.*shown.texts);
}

// A plain-text caller's menu cannot be redrawn above the welcome line: it
// is redrawn over the line's row instead, the rest of that row wiped, and
// the line goes on in the row below.
void MoveWelcomeLineDown(Door& door) {
  if (!DrawsTopDown(door)) return;
  ClearToEol(door);
  StartOwnRow(door);
}

bool IsArrow(std::uint8_t key) { return key == kUp || key == kDown || key == kLeft || key == kRight; }

}  // namespace

ScreenState ShowListing(Door& door, ListingsSession& session) {
  LoadListings(door, session.listing);
  DisplayFile(door, "Tvvantor", Text(), Paging::None);
  // The background stays as the display file left it.
  SetForeground(door, kYellow);
  DrawListing(door, session.listing);
  return ScreenState::MainChoice;
}

ScreenState ChooseLeaveOrWrite(Door& door, ListingsSession& session) {
  bool write = false;
  DrawMenu(door, kMainMenu, write);
  StartOwnRow(door);
  session.marquee = Text(kWelcomeMarquee);
  for (;;) {
    ScrollMarqueeUntilKey(door, session.marquee);
    // Keys that are not arrows or Enter hold the line still until one comes.
    std::uint8_t key;
    do {
      key = GetKey(door);
      const MenuAnswer answer = ApplyMenuKey(door, kMainMenu, key, write);
      if (answer == MenuAnswer::Confirmed) return write ? ScreenState::EntryForm : ScreenState::Closing;
      if (answer == MenuAnswer::Changed) MoveWelcomeLineDown(door);
    } while (!IsArrow(key));
  }
}

ScreenState LeaveThroughClosingScreen(Door& door, ListingsSession&) { ShowClosingScreen(door); }
