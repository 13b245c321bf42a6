// The entry form's states: title, channel group, satellite kind, the three
// channel lists, day and time, and drop or save. Each returns the next state.
#pragma once

#include "lifecycle/door.h"
#include "app/listings_session.h"

class Door;

ScreenState ShowEntryForm(Door& door, ListingsSession& session);
ScreenState ChooseGroup(Door& door, ListingsSession& session);
ScreenState ChooseSatelliteKind(Door& door, ListingsSession& session);
ScreenState ChooseTerrestrialChannel(Door& door, ListingsSession& session);
ScreenState ChooseSkyChannel(Door& door, ListingsSession& session);
ScreenState ChooseOtherChannel(Door& door, ListingsSession& session);
ScreenState ReadDayAndTime(Door& door, ListingsSession& session);
ScreenState DropOrSave(Door& door, ListingsSession& session);
