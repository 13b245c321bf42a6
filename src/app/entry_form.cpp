// The entry form. Columns and rows count from 1.
#include "app/entry_form.h"

#include <cstddef>

#include "lifecycle/door.h"
#include "app/channel_lists.h"
#include "app/listings_draw.h"
#include "app/listings_files.h"
#include "app/listings_menu.h"
#include "control/activity_log.h"
#include "control/key_input.h"
#include "term/door_device.h"
#include "term/door_output.h"
#include "term/screen_control.h"
#include "display/display_file.h"
#include "util/unwind_to_exit.h"

using namespace listings_colour;

namespace {

// A typed field: where a positioned caller types it, beside the display
// file's label, and the label of a plain-text caller's row for it.
struct FormField {
  int row;
  const char* plainLabel;
};

constexpr int kFieldColumn = 17;
constexpr FormField kTitleField = {13, "Title   :"};
constexpr FormField kDayField = {16, "Day     :"};
constexpr FormField kTimeField = {17, "Time    :"};
// A plain-text caller's menus follow labels of their own too.
constexpr const char* kGroupLabel = "Group   :";
constexpr const char* kDropSaveLabel = "Entry   :";
constexpr int kNoticeColumn = 40;
constexpr int kNoticeRow = 1;

constexpr std::uint16_t kConfirmPause = 50;
constexpr std::uint16_t kSlidePause = 50;
constexpr std::uint16_t kNoticePause = 1000;
// Over the saving notice, which it covers whole; the sysop's log says why.
constexpr const char* kNotSavedNotice = "N0T SAVeD - LiSTiNG UNCHANGeD......";

// "SATeLiTE" slides from its menu place to that of "TEReSTRiAL", one column
// a step; its trailing blank wipes the column it leaves.
constexpr const char* kSlidingWord = "SATeLiTE ";

// The line typed at the cursor (echoed by the line input), cut to the field.
Text ReadField(Door& door, std::size_t length) {
  Text line = ReadCallerLine(door);
  line.truncate(length);
  return line;
}

Text ReadFieldAt(Door& door, const FormField& field, std::size_t length) {
  StartLabelledRow(door, field.plainLabel);
  MoveTo(door, kFieldColumn, field.row);
  return ReadField(door, length);
}

void SlideSatelliteWord(Door& door) {
  SetBackground(door, kBlack);
  SetForeground(door, kLightGreen);
  const int from = ColumnOf(door, kGroupMenu.second);
  const int to = ColumnOf(door, kGroupMenu.first);
  for (int column = from; column >= to; --column) {
    WriteAt(door, column, kGroupMenu.second.row, kSlidingWord);
    DoorDelay(door, kSlidePause);
  }
}

void ShowNotice(Door& door, const char* notice) {
  SetBackground(door, kBlack);
  SetForeground(door, kYellow);
  StartOwnRow(door);
  WriteAt(door, kNoticeColumn, kNoticeRow, notice);
  DoorDelay(door, kNoticePause);
}

}  // namespace

ScreenState ShowEntryForm(Door& door, ListingsSession& session) {
  DisplayFile(door, "Tvchan", Text(), Paging::None);
  SetForeground(door, kWhite);
  session.entry.title = ReadFieldAt(door, kTitleField, kTitleLength);
  return ScreenState::GroupChoice;
}

ScreenState ChooseGroup(Door& door, ListingsSession&) {
  StartLabelledRow(door, kGroupLabel);
  if (ChooseFromMenu(door, kGroupMenu)) {
    SlideSatelliteWord(door);
    return ScreenState::SatelliteKind;
  }
  const MenuWord& terrestrial = kGroupMenu.first;
  DrawConfirmed(door, ColumnOf(door, terrestrial), terrestrial.row, terrestrial.label);
  DoorDelay(door, kConfirmPause);
  return ScreenState::TerrestrialList;
}

ScreenState ChooseSatelliteKind(Door& door, ListingsSession&) {
  const MenuWord& sky = kSatelliteMenu.first;
  const MenuWord& other = kSatelliteMenu.second;
  if (!ChooseFromMenu(door, kSatelliteMenu)) {
    DrawConfirmed(door, ColumnOf(door, sky), sky.row, sky.label);
    WriteAt(door, ColumnOf(door, other), other.row, "     ");
    return ScreenState::SkyList;
  }
  SetBackground(door, kBlack);
  WriteAt(door, ColumnOf(door, sky), sky.row, "   ");
  DrawConfirmed(door, ColumnOf(door, other), other.row, other.label);
  return ScreenState::OtherList;
}

ScreenState ChooseTerrestrialChannel(Door& door, ListingsSession& session) {
  ChooseChannel(door, kTerrestrialList, session.entry);
  return ScreenState::DayAndTime;
}

ScreenState ChooseSkyChannel(Door& door, ListingsSession& session) {
  ChooseChannel(door, kSkyList, session.entry);
  return ScreenState::DayAndTime;
}

ScreenState ChooseOtherChannel(Door& door, ListingsSession& session) {
  ChooseChannel(door, kOtherList, session.entry);
  return ScreenState::DayAndTime;
}

ScreenState ReadDayAndTime(Door& door, ListingsSession& session) {
  // White on black, as the channel field left it.
  session.entry.day = ReadFieldAt(door, kDayField, kDayLength);
  session.entry.time = ReadFieldAt(door, kTimeField, kTimeLength);
  return ScreenState::DropOrSave;
}

ScreenState DropOrSave(Door& door, ListingsSession& session) {
  StartLabelledRow(door, kDropSaveLabel);
  if (!ChooseFromMenu(door, kDropSaveMenu)) {
    ShowNotice(door, "DaTA DR0PPeD.....");
    return ScreenState::Listing;
  }
  try {
    ShowNotice(door, "SAViNG T0 DiSK......");
  } catch (const DoorEnded&) {
    // Confirmed is confirmed: a caller who leaves during the pause still
    // gets the entry.
    SaveNewProgrammeAfterTheCall(door, session.entry, session.listing);
    throw;
  }
  // The listing shown next is the one on disk, unchanged by a failed save.
  if (!SaveNewProgramme(door, session.entry, session.listing)) ShowNotice(door, kNotSavedNotice);
  return ScreenState::Listing;
}
