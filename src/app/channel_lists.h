// The three channel lists of the entry form as tables: where each is drawn,
// the label of each entry on its first drawing and on every redraw, and the
// name stored for it. Columns and rows count from 1; positions from 0.
#pragma once

#include <cstddef>
#include <span>

#include "lifecycle/door.h"
#include "app/listings.h"

class Door;

struct ChannelEntry {
  const char* firstLabel;
  const char* redrawLabel;
  const char* storedName;  // nullptr: the caller types the channel
};

struct ChannelList {
  int column;
  int firstRow;
  std::span<const ChannelEntry> entries;
  std::size_t startPosition;  // highlighted when the list is first drawn
};

extern const ChannelList kTerrestrialList;
extern const ChannelList kSkyList;
extern const ChannelList kOtherList;

// Draws the list with its first labels, moves the highlight with down and
// up (wrapping at both ends) until Enter, then writes the chosen channel at
// the form's channel field, or reads it there for an entry the caller types,
// and stores it in entry.channel.
void ChooseChannel(Door& door, const ChannelList& list, NewProgramme& entry);
