// System items after 0Bh, one handler each, found through a table.
#include "term/inline_system_items.h"

#include <array>
#include <cstdint>

#include "call/clock_text.h"
#include "term/door_terminal.h"
#include "term/caller_line.h"
#include "term/inline_language_text.h"
#include "term/screen_control.h"
#include "texts/bbs_info_files.h"
#include "texts/month_names.h"
#include "util/text_ops.h"

namespace {

constexpr int kFirstDayNameText = 251;  // Sunday; day of week 0
constexpr std::size_t kShortDayName = 3;

const ExitInfoRecord& Info(const DoorTerminal& door) { return door.call.exitInfo; }

// user.elapsed may be negative (time added), and this item shows its sign.
Text Signed(std::int32_t value) { return value < 0 ? "-" + NumberText(-value) : NumberText(value); }

Text MsgInfoWord(DoorTerminal& door, std::size_t offset) {
  const auto info = ReadMsgInfo(door);
  return info ? NumberText(info->AtOffset(offset)) : Text("0");
}

Text DayName(DoorTerminal& door) { return ShownText(door, kFirstDayNameText + door.platform.clock.Now().dayOfWeek); }

Text MsgArea(DoorTerminal& door) { return NumberText(Info(door).get(exitinfo::user::msgArea)); }
Text FileArea(DoorTerminal& door) { return NumberText(Info(door).get(exitinfo::user::fileArea)); }
Text SystemCalls(DoorTerminal& door) { return NumberText(Info(door).get(exitinfo::systemCalls)); }
Text LastCaller(DoorTerminal& door) { return Info(door).get(exitinfo::lastCallerName); }
Text TotalMessages(DoorTerminal& door) { return MsgInfoWord(door, 4); }
Text LowestMessage(DoorTerminal& door) { return MsgInfoWord(door, 0); }
Text HighestMessage(DoorTerminal& door) { return MsgInfoWord(door, 2); }
Text Pages(DoorTerminal& door) { return NumberText(Info(door).get(exitinfo::numberPages)); }
Text Weekday(DoorTerminal& door) { return DayName(door); }
Text ShortWeekday(DoorTerminal& door) { return DayName(door).substr(0, kShortDayName); }
Text UserCount(DoorTerminal& door) {
  const auto count = CountUserRecords(door);
  return count ? NumberText(static_cast<std::int32_t>(*count)) : Text("0");
}
Text TimeOfDay(DoorTerminal& door) { return TimeText(door.platform.clock, false, false); }
Text Today(DoorTerminal& door) {
  return ShownLanguageText(door, FormatDateInLanguage(door, DateText(door.platform.clock), kCallersOwnFormat));
}
Text Elapsed(DoorTerminal& door) { return Signed(Info(door).get(exitinfo::user::elapsed)); }
Text DoubleZero(DoorTerminal&) { return "00"; }
Text TimeLimit(DoorTerminal& door) { return NumberText(Info(door).get(exitinfo::timeLimit)); }
Text BaudRate(DoorTerminal& door) { return NumberText(Info(door).get(exitinfo::baudRate)); }
Text EventStart(DoorTerminal& door) { return Info(door).get(exitinfo::eventStartTime); }
Text Node(DoorTerminal& door) { return PadLeft(NumberText(door.call.nodeNumber), 2, '0'); }

Text HangUp(DoorTerminal& door) {
  if (!door.call.localMode) SetDtr(door, false);
  return {};
}
Text ClearLine(DoorTerminal& door) {
  ClearToEol(door);
  return {};
}

struct SystemItemHandler {
  char selector;
  Text (*expand)(DoorTerminal&);
};

constexpr SystemItemHandler kItems[] = {
    {'1', MsgArea},       {'2', FileArea},      {'A', SystemCalls},    {'B', LastCaller},
    {'C', TotalMessages}, {'D', LowestMessage}, {'E', HighestMessage}, {'F', Pages},
    {'G', Weekday},       {'S', ShortWeekday},  {'H', UserCount},      {'I', TimeOfDay},
    {'J', Today},         {'M', Elapsed},       {'N', DoubleZero},     {'P', DoubleZero},
    {'O', TimeLimit},     {'R', BaudRate},      {'V', EventStart},     {'W', Node},
    {'X', HangUp},        {'\\', ClearLine},
};

}  // namespace

Text SystemItem(DoorTerminal& door, char selector) {
  for (const SystemItemHandler& item : kItems) {
    if (item.selector == selector) return item.expand(door);
  }
  return {};
}
