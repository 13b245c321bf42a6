// The channel lists and the highlight that moves through them.
#include "app/channel_lists.h"

#include <array>
#include <string_view>

#include "lifecycle/door.h"
#include "app/listings_draw.h"
#include "app/listings_menu.h"
#include "control/key_input.h"
#include "term/door_device.h"
#include "term/door_output.h"
#include "term/screen_control.h"

using namespace listings_colour;
using namespace listings_key;

namespace {

// Row 17's first label is long enough to wipe out "SATeLiTE", drawn in the
// same place before.
constexpr std::array<ChannelEntry, 5> kTerrestrial = {{
    {"BBc1      ", "BBc 1", "BBc 1"},
    {"BBc2", "BBc 2", "BBc 2"},
    {"iTV ", "iTV", "iTV"},
    {"Ch 4", "Ch 4", "Channel 4"},
    {"Ch 5", "Ch 5", "Channel 5"},
}};

constexpr std::array<ChannelEntry, 6> kSky = {{
    {"Sky 1", "Sky 1", "Sky 1"},
    {"Sky 2", "Sky 2", "Sky 2"},
    {"Sky Movies", "Sky Movies", "Sky Mov"},
    {"Sky Sports 1", "Sky Sports 1", "S Sport 1"},
    {"Sky Sports 2", "Sky Sports 2", "S Sport 2"},
    {"Sky Sports 3", "Sky Sports 3", "S Sport 3"},
}};

constexpr std::array<ChannelEntry, 5> kOther = {{
    {"Euro Sport", "Euro Sport", "Euro Sp"},
    {"Discovery", "Discovery", "Discovery"},
    {"Disney", "Disney", "Disney"},
    {"Sci-Fi", "Sci-Fi", "Sci-Fi"},
    {"Not Listed", "Not Listed", nullptr},
}};

constexpr int kChannelFieldColumn = 17;
constexpr int kChannelFieldRow = 15;
constexpr const char* kChannelLabel = "Channel :";

// A plain-text caller's list is one row of its own, under the form's
// labels: the redraw labels one after the other, three columns apart, a
// blank between the two columns that take the highlight's brackets.
constexpr int kPlainListColumn = 4;
constexpr int kPlainEntryGap = 3;

int ColumnOf(const Door& door, const ChannelList& list, std::size_t position) {
  if (!DrawsTopDown(door)) return list.column;
  int column = kPlainListColumn;
  for (std::size_t n = 0; n < position; ++n) {
    column += static_cast<int>(std::string_view(list.entries[n].redrawLabel).size()) + kPlainEntryGap;
  }
  return column;
}

void DrawEntry(Door& door, const ChannelList& list, std::size_t position, const char* label, bool highlighted) {
  DrawChoice(door, ColumnOf(door, list, position), list.firstRow + static_cast<int>(position), label, highlighted);
}

// Entries drawn left to right, as a plain-text caller's cursor can pass
// to the right only by writing blanks over what it passes.
void DrawWholeList(Door& door, const ChannelList& list, std::size_t highlighted) {
  for (std::size_t n = 0; n < list.entries.size(); ++n) {
    const ChannelEntry& entry = list.entries[n];
    DrawEntry(door, list, n, DrawsTopDown(door) ? entry.redrawLabel : entry.firstLabel, n == highlighted);
  }
}

std::size_t MoveHighlight(Door& door, const ChannelList& list, std::size_t from, std::size_t to) {
  if (DrawsTopDown(door)) {
    DrawWholeList(door, list, to);
    return to;
  }
  DrawEntry(door, list, from, list.entries[from].redrawLabel, false);
  DrawEntry(door, list, to, list.entries[to].redrawLabel, true);
  return to;
}

std::size_t ChoosePosition(Door& door, const ChannelList& list) {
  const std::size_t count = list.entries.size();
  std::size_t position = list.startPosition;
  for (;;) {
    const std::uint8_t key = GetKey(door);
    if (key == kEnter) return position;
    if (key == kDown) position = MoveHighlight(door, list, position, (position + 1) % count);
    if (key == kUp) position = MoveHighlight(door, list, position, (position + count - 1) % count);
  }
}

void StoreChannel(Door& door, const ChannelEntry& chosen, NewProgramme& entry) {
  StartLabelledRow(door, kChannelLabel);
  MoveTo(door, kChannelFieldColumn, kChannelFieldRow);
  SetForeground(door, kWhite);
  SetBackground(door, kBlack);
  if (chosen.storedName == nullptr) {
    entry.channel = ReadCallerLine(door);
  } else {
    entry.channel = chosen.storedName;
    DoorWrite(door, chosen.storedName);
  }
  entry.channel.truncate(kChannelLength);
}

}  // namespace

const ChannelList kTerrestrialList = {55, 17, kTerrestrial, kTerrestrial.size() - 1};
const ChannelList kSkyList = {57, 17, kSky, 0};
const ChannelList kOtherList = {59, 17, kOther, 0};

void ChooseChannel(Door& door, const ChannelList& list, NewProgramme& entry) {
  StartOwnRow(door);
  DrawWholeList(door, list, list.startPosition);
  StoreChannel(door, list.entries[ChoosePosition(door, list)], entry);
}
