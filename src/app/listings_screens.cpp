// The listings screens as a table of states, each handler drawing its part
// and returning the state that follows.
#include "app/listings_screens.h"

#include <array>
#include <cstddef>

#include "lifecycle/door.h"
#include "app/entry_form.h"
#include "app/listing_screen.h"

namespace {

using StateHandler = ScreenState (*)(Door&, ListingsSession&);

struct StateRow {
  ScreenState state;
  StateHandler handler;
};

constexpr std::array<StateRow, 11> kStates = {{
    {ScreenState::Listing, ShowListing},
    {ScreenState::MainChoice, ChooseLeaveOrWrite},
    {ScreenState::Closing, LeaveThroughClosingScreen},
    {ScreenState::EntryForm, ShowEntryForm},
    {ScreenState::GroupChoice, ChooseGroup},
    {ScreenState::TerrestrialList, ChooseTerrestrialChannel},
    {ScreenState::SatelliteKind, ChooseSatelliteKind},
    {ScreenState::SkyList, ChooseSkyChannel},
    {ScreenState::OtherList, ChooseOtherChannel},
    {ScreenState::DayAndTime, ReadDayAndTime},
    {ScreenState::DropOrSave, DropOrSave},
}};

constexpr std::size_t IndexOf(ScreenState state) { return static_cast<std::size_t>(state); }

// The table is in the order of the enumeration, so a state is its own index.
constexpr bool TableInStateOrder() {
  for (std::size_t i = 0; i < kStates.size(); ++i) {
    if (IndexOf(kStates[i].state) != i) return false;
  }
  return true;
}
static_assert(TableInStateOrder());

}  // namespace

void RunListingsScreens(Door& door) {
  ListingsSession session;
  ScreenState state = ScreenState::Listing;
  for (;;) state = kStates[IndexOf(state)].handler(door, session);
}
