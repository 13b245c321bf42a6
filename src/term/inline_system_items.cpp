// System items after 0Bh, one handler each, found through a table.
#include "term/inline_system_items.h"

#include <array>
#include <cstdint>

#include "call/clock_text.h"
#include "lifecycle/door.h"
#include "term/caller_line.h"
#include "term/inline_language_text.h"
#include "term/screen_control.h"
#include "texts/bbs_info_files.h"
#include "texts/month_names.h"
#include "util/text_ops.h"

namespace {

constexpr int kFirstDayNameText = 251;  // Sunday; day of week 0
constexpr std::size_t kShortDayName = 3;

const ExitInfoRecord& Info(const Door& door) { return door.call.exitInfo; }

// user.elapsed may be negative (time added), and this item shows its sign.
Text Signed(std::int32_t value) { return value < 0 ? "-" + NumberText(-value) : NumberText(value); }

Text MsgInfoWord(Door& door, std::size_t offset) {
  const auto info = ReadMsgInfo(door);
  return info ? NumberText(info->AtOffset(offset)) : Text("0");
}

Text DayName(Door& door) { return ShownText(door, kFirstDayNameText + door.platform.clock.Now().dayOfWeek); }

Text MsgArea(Door& door) { return NumberText(Info(door).get(exitinfo::user::msgArea)); }
Text FileArea(Door& door) { return NumberText(Info(door).get(exitinfo::user::fileArea)); }
Text SystemCalls(Door& door) { return NumberText(Info(door).get(exitinfo::systemCalls)); }
Text LastCaller(Door& door) { return Info(door).get(exitinfo::lastCallerName); }
Text TotalMessages(Door& door) { return MsgInfoWord(door, 4); }
Text LowestMessage(Door& door) { return MsgInfoWord(door, 0); }
Text HighestMessage(Door& door) { return MsgInfoWord(door, 2); }
Text Pages(Door& door) { return NumberText(Info(door).get(exitinfo::numberPages)); }
Text Weekday(Door& door) { return DayName(door); }
Text ShortWeekday(Door& door) { return DayName(door).substr(0, kShortDayName); }
Text UserCount(Door& door) {
  const auto count = CountUserRecords(door);
  return count ? NumberText(static_cast<std::int32_t>(*count)) : Text("0");
}
Text TimeOfDay(Door& door) { return TimeText(door.platform.clock, false, false); }
Text Today(Door& door) {
  return ShownLanguageText(door, FormatDateInLanguage(door, DateText(door.platform.clock), kCallersOwnFormat));
}
Text Elapsed(Door& door) { return Signed(Info(door).get(exitinfo::user::elapsed)); }
Text DoubleZero(Door&) { return "00"; }
Text TimeLimit(Door& door) { return NumberText(Info(door).get(exitinfo::timeLimit)); }
Text BaudRate(Door& door) { return NumberText(Info(door).get(exitinfo::baudRate)); }
Text EventStart(Door& door) { return Info(door).get(exitinfo::eventStartTime); }
Text Node(Door& door) { return PadLeft(NumberText(door.call.nodeNumber), 2, '0'); }

Text HangUp(Door& door) {
  if (!door.call.localMode) SetDtr(door, false);
  return {};
}
Text ClearLine(Door& door) {
  ClearToEol(door);
  return {};
}

struct SystemItemHandler {
  char selector;
  Text (*expand)(Door&);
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

Text SystemItem(Door& door, char selector) {
  for (const SystemItemHandler& item : kItems) {
    if (item.selector == selector) return item.expand(door);
  }
  return {};
}
