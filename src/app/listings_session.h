// What the listings screens keep between their states: the listing last
// loaded, the entry being added and the welcome line's position.
#pragma once

#include "app/listings.h"
#include "util/text.h"

struct ListingsSession {
  Listing listing;
  NewProgramme entry;  // overwritten field by field on each pass, never cleared
  Text marquee;
};

// The states of the screens, in the order a caller passes through them.
enum class ScreenState {
  Listing,
  MainChoice,
  Closing,
  EntryForm,
  GroupChoice,
  TerrestrialList,
  SatelliteKind,
  SkyList,
  OtherList,
  DayAndTime,
  DropOrSave,
};
