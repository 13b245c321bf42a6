// The listing screen's states: the listing drawn over its display file, and
// the main choice between leaving and writing an entry, with the welcome
// line scrolling. Each returns the next state.
#pragma once

#include "lifecycle/door.h"
#include "app/listings_session.h"

class Door;

ScreenState ShowListing(Door& door, ListingsSession& session);
ScreenState ChooseLeaveOrWrite(Door& door, ListingsSession& session);
ScreenState LeaveThroughClosingScreen(Door& door, ListingsSession& session);
