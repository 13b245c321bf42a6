// The texts inline codes put in their own place: language texts with their
// colour codes carried out, the caller's fields after 06h and the system
// items after 0Bh, each field and item a handler of its own found through a
// table.
#include "term/inline_texts.h"

#include <array>
#include <cstdint>
#include <string>

#include "call/call_start.h"
#include "call/clock_text.h"
#include "term/caller_line.h"
#include "term/door_terminal.h"
#include "term/inline_backquote.h"
#include "term/screen_control.h"
#include "texts/bbs_info_files.h"
#include "texts/date_format.h"
#include "texts/language.h"
#include "texts/month_names.h"
#include "util/text_ops.h"

namespace {

constexpr int kYesText = 117;
constexpr int kNoText = 118;

// Shared by the caller fields and the system items below. It returns a reference to the call's own
// record, so an expansion shows the values as they are at that moment, including changes made
// earlier in the call.
const ExitInfoRecord& Info(const DoorTerminal& door) { return door.call.exitInfo; }

}  // namespace

// Language texts inside inline-code expansions. An expansion is sent to the
// caller as it stands, so a colour code in it would otherwise reach both
// screens as its characters; carrying it out when the text is fetched shows
// the language's colour instead.
Text ShownLanguageText(DoorTerminal& door, const Text& text) { return ApplyBackquoteCodes(door, text); }

// Fetching has a side effect: a colour code in the text takes effect during this call, before the
// returned characters are sent. Fetch a text only when it is about to be shown, since one fetched
// and dropped would still change the colour.
Text ShownText(DoorTerminal& door, int number) { return ShownLanguageText(door, GetText(door, number)); }

Text YesNoText(DoorTerminal& door, bool set) { return ShownText(door, set ? kYesText : kNoText); }

// Caller fields after 06h.
namespace {
namespace caller_field {

// The value stored in the record is added to this number without a range check, so a dateFormat of
// 2 fetches text 478. The names must stay consecutive and in the order of the stored values.
constexpr int kDateFormatNameText = 476;  // plus user.dateFormat
constexpr int kNoForwardText = 489;
// Used like the date format names: a stored sex of 1 fetches text 652.
constexpr int kSexNameText = 651;         // plus user.sex

// The record's counters are signed, and a negative one is shown with its sign.
Text Decimal(std::int64_t value) { return Text(std::to_string(value)); }

// Common path of the four stored dates. The date is first put into the caller's format, which may
// bring in a month name from the language, and only then are colour codes carried out; the other
// way round, a code that came with the month name would be shown as characters.
Text StoredDate(DoorTerminal& door, StringField field) {
  return ShownLanguageText(door, FormatDateInLanguage(door, Info(door).get(field), kCallersOwnFormat));
}

Text Flags(DoorTerminal& door, U8Field set) { return FlagsText(Info(door).get(set)); }
// The bit is given as a mask, not as a position. With an attribute of 48h, mask 08h leaves 08h and
// shows the yes text, while mask 04h leaves 0 and shows the no text.
Text AttributeBit(DoorTerminal& door, U8Field field, std::uint8_t bit) {
  return YesNoText(door, (Info(door).get(field) & bit) != 0);
}

// A ratio of the record's counters. A divisor of 0 can only come from a
// damaged record (uploads of -1); it shows 0 rather than stopping the door.
Text Ratio(DoorTerminal& door, S32Field dividend, S32Field divisor) {
  // One is added so that a caller without uploads still gets a ratio: 10 downloads and 0 uploads
  // give 10 / 1 = 10. The division drops the remainder, so 10 downloads and 3 uploads give 10 / 4
  // = 2. The divisor is widened to 64 bits before the addition because the largest 32-bit counter
  // would overflow.
  const std::int64_t by = std::int64_t{Info(door).get(divisor)} + 1;
  return by == 0 ? Text("0") : Decimal(Info(door).get(dividend) / by);
}

Text Name(DoorTerminal& door) { return Info(door).get(exitinfo::user::name); }
Text Location(DoorTerminal& door) { return Info(door).get(exitinfo::user::location); }
// A fixed word that reads nothing from the record; the unnamed parameter is there only to fit the
// handler type of the table.
Text Unknown(DoorTerminal&) { return "Unknown"; }
Text DataPhone(DoorTerminal& door) { return Info(door).get(exitinfo::user::dataPhone); }
Text VoicePhone(DoorTerminal& door) { return Info(door).get(exitinfo::user::voicePhone); }
Text LastDate(DoorTerminal& door) { return StoredDate(door, exitinfo::user::lastDate); }
// Shown as stored, unlike the date beside it, which is converted to the caller's format.
Text LastTime(DoorTerminal& door) { return Info(door).get(exitinfo::user::lastTime); }
Text FlagsA(DoorTerminal& door) { return Flags(door, exitinfo::user::flagsA); }
Text FlagsB(DoorTerminal& door) { return Flags(door, exitinfo::user::flagsB); }
Text FlagsC(DoorTerminal& door) { return Flags(door, exitinfo::user::flagsC); }
Text FlagsD(DoorTerminal& door) { return Flags(door, exitinfo::user::flagsD); }
Text Credit(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::credit)); }
Text MsgsPosted(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::msgsPosted)); }
Text LastRead(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::lastRead)); }
Text Security(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::security)); }
Text CallCount(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::callCount)); }
Text Uploads(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::uploads)); }
Text UploadsK(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::uploadsK)); }
Text Downloads(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::downloads)); }
Text DownloadsK(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::downloadsK)); }
// The same counter as system item M. Decimal writes the minus sign of a negative value itself, so
// no separate sign handling is needed here.
Text Elapsed(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::elapsed)); }
Text ScreenLength(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::screenLength)); }
// Takes the name up to its first space, so "Ann Lee" gives "Ann". For a name of one word this
// relies on substr accepting the not-found result of find as a length that reaches the end.
Text FirstName(DoorTerminal& door) {
  const Text name = Info(door).get(exitinfo::user::name);
  return name.substr(0, name.find(' '));
}
// These handlers carry their mask in their name, and the selectors do not follow the order of the
// bits: X, Y and Z test 08h, 04h and 02h, while the digits 0 and 1 test 40h and 80h.
Text Attribute8(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute, 0x08); }
Text Attribute4(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute, 0x04); }
Text Attribute2(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute, 0x02); }
Text Attribute40(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute, 0x40); }
Text Attribute80(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute, 0x80); }
// From here the second attribute byte is tested. The same mask in the first byte is a different
// flag, so Attribute2 and SecondAttribute2 are not interchangeable.
Text SecondAttribute1(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute2, 0x01); }
Text SecondAttribute2(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute2, 0x02); }
Text SecondAttribute4(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute2, 0x04); }
Text SecondAttribute80(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute2, 0x80); }
Text Handle(DoorTerminal& door) { return Info(door).get(exitinfo::user::handle); }
Text FirstDate(DoorTerminal& door) { return StoredDate(door, exitinfo::user::firstDate); }
Text BirthDate(DoorTerminal& door) { return StoredDate(door, exitinfo::user::birthDate); }
Text SubDate(DoorTerminal& door) { return StoredDate(door, exitinfo::user::subDate); }
Text DateFormatName(DoorTerminal& door) {
  return ShownText(door, kDateFormatNameText + Info(door).get(exitinfo::user::dateFormat));
}
// There is no separate flag for forwarding: it counts as on exactly when a forwarding name is
// stored, the same test ForwardTo makes.
Text Forwarding(DoorTerminal& door) { return YesNoText(door, !Info(door).get(exitinfo::user::forwardTo).empty()); }
// A stored name is returned as it is; only the replacement text for an empty one comes from the
// language and has its colour codes carried out.
Text ForwardTo(DoorTerminal& door) {
  const Text to = Info(door).get(exitinfo::user::forwardTo);
  return to.empty() ? ShownText(door, kNoForwardText) : to;
}
// The dividend comes first: 40 downloads against 9 uploads show 40 / (9 + 1) = 4. The next handler
// does the same with the K counters.
Text DownloadRatio(DoorTerminal& door) { return Ratio(door, exitinfo::user::downloads, exitinfo::user::uploads); }
Text DownloadKRatio(DoorTerminal& door) { return Ratio(door, exitinfo::user::downloadsK, exitinfo::user::uploadsK); }
Text DownloadLimit(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::downloadLimit)); }
// Comes from the language record the door holds, not from the caller's record as its neighbours
// do.
Text LanguageName(DoorTerminal& door) { return door.language.languageRecord.get(languagera::name); }
Text Comment(DoorTerminal& door) { return Info(door).get(exitinfo::user::comment); }
Text Address1(DoorTerminal& door) { return Info(door).get(exitinfo::user::address1); }
Text Address2(DoorTerminal& door) { return Info(door).get(exitinfo::user::address2); }
Text Address3(DoorTerminal& door) { return Info(door).get(exitinfo::user::address3); }
Text Sex(DoorTerminal& door) { return ShownText(door, kSexNameText + Info(door).get(exitinfo::user::sex)); }
// The record keeps the protocol as a character code, so it is shown as that character and not as a
// number: a stored 90 shows "Z".
Text Protocol(DoorTerminal& door) { return Text::OfChar(static_cast<char>(Info(door).get(exitinfo::user::defaultProtocol))); }
Text FileGroup(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::fileGroup)); }
Text MsgGroup(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::msgGroup)); }
// Looks up the name for the group number that FileGroup shows as digits. The kind passed along
// must match the field the number comes from, since file and message groups are numbered by
// separate fields.
Text FileGroupName(DoorTerminal& door) {
  return ReadGroupName(door, GroupKind::File, Info(door).get(exitinfo::user::fileGroup));
}
Text MsgGroupName(DoorTerminal& door) {
  return ReadGroupName(door, GroupKind::Message, Info(door).get(exitinfo::user::msgGroup));
}

struct CallerFieldHandler {
  char selector;
  Text (*expand)(DoorTerminal&);
};

// Selectors have a meaning of their own here: A is the caller's name after 06h but the number of
// system calls after 0Bh, and "[", "]" and "!" are plain fields although they open collections
// after 0Bh. A new field needs a handler and a row with an unused selector, because the first
// match is taken.
constexpr CallerFieldHandler kFields[] = {
    {'A', Name},          {'B', Location},         {'C', Unknown},           {'D', DataPhone},
    {'E', VoicePhone},    {'F', LastDate},         {'G', LastTime},          {'H', FlagsA},
    {'I', FlagsB},        {'J', FlagsC},           {'K', FlagsD},            {'L', Credit},
    {'M', MsgsPosted},    {'N', LastRead},         {'O', Security},          {'P', CallCount},
    {'Q', Uploads},       {'R', UploadsK},         {'S', Downloads},         {'T', DownloadsK},
    {'U', Elapsed},       {'V', ScreenLength},     {'W', FirstName},         {'X', Attribute8},
    {'Y', Attribute4},    {'Z', Attribute2},       {'0', Attribute40},       {'1', Attribute80},
    {'2', SecondAttribute1}, {'8', SecondAttribute2}, {';', SecondAttribute4}, {'(', SecondAttribute80},
    {'3', Handle},        {'4', FirstDate},        {'5', BirthDate},         {'6', SubDate},
    {'<', DateFormatName}, {'=', Forwarding},      {'>', ForwardTo},         {'?', DownloadRatio},
    {'@', DownloadKRatio}, {'[', DownloadLimit},   {'\\', LanguageName},     {']', Comment},
    {'$', Address1},      {'%', Address2},         {'&', Address3},          {'\'', Sex},
    {'!', Protocol},      {'*', FileGroup},        {'+', MsgGroup},          {'#', FileGroupName},
    {')', MsgGroupName},
};

}  // namespace caller_field
}  // namespace

// The comparison is exact and nothing is folded here, so a lower-case letter finds no row.
Text CallerField(DoorTerminal& door, char selector) {
  for (const caller_field::CallerFieldHandler& field : caller_field::kFields) {
    if (field.selector == selector) return field.expand(door);
  }
  // Reached for characters without a row, such as 7 or 9; the code then leaves nothing in its
  // place.
  return {};
}

// System items after 0Bh.
namespace {
namespace system_item {

// The namespace of their own lets these handlers reuse names of the caller fields, such as
// Elapsed, without a clash. Info still comes from the unnamed namespace above.
constexpr int kFirstDayNameText = 251;  // Sunday; day of week 0
constexpr std::size_t kShortDayName = 3;

// user.elapsed may be negative (time added), and this item shows its sign.
Text Signed(std::int32_t value) { return value < 0 ? "-" + NumberText(-value) : NumberText(value); }

// The offset picks the counter within the message information: 0 for the lowest message, 2 for the
// highest and 4 for the total. These must match the record's layout, as nothing here checks them.
Text MsgInfoWord(DoorTerminal& door, std::size_t offset) {
  const auto info = ReadMsgInfo(door);
  return info ? NumberText(info->AtOffset(offset)) : Text("0");
}

// The clock is read at each expansion, so a text shown after midnight names the new day.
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
// Shortening the finished name keeps colour codes out of the three characters; cutting the raw
// language text could split a code in the middle.
Text ShortWeekday(DoorTerminal& door) { return DayName(door).substr(0, kShortDayName); }
Text UserCount(DoorTerminal& door) {
  // The count may be missing when the user records can't be counted; 0 is shown then.
  const auto count = CountUserRecords(door);
  return count ? NumberText(static_cast<std::int32_t>(*count)) : Text("0");
}
Text TimeOfDay(DoorTerminal& door) { return TimeText(door.platform.clock, false, false); }
// Today's date takes the same road as the stored dates: caller's format first, then the colour
// codes of a language month name.
Text Today(DoorTerminal& door) {
  return ShownLanguageText(door, FormatDateInLanguage(door, DateText(door.platform.clock), kCallersOwnFormat));
}
Text Elapsed(DoorTerminal& door) { return Signed(Info(door).get(exitinfo::user::elapsed)); }
Text DoubleZero(DoorTerminal&) { return "00"; }
Text TimeLimit(DoorTerminal& door) { return NumberText(Info(door).get(exitinfo::timeLimit)); }
Text BaudRate(DoorTerminal& door) { return NumberText(Info(door).get(exitinfo::baudRate)); }
Text EventStart(DoorTerminal& door) { return Info(door).get(exitinfo::eventStartTime); }
// A single-digit node gets a leading zero, so node 5 shows as 05 and node 12 stays 12.
Text Node(DoorTerminal& door) { return PadLeft(NumberText(door.call.nodeNumber), 2, '0'); }

// Only the line is dropped here. The handler then returns normally, so ending the session is left
// to the code that notices the lost carrier.
Text HangUp(DoorTerminal& door) {
  if (!LocalCall(door)) SetDtr(door, false);
  return {};
}
// Works on the screen at once, during the expansion, and therefore returns nothing to be shown.
Text ClearLine(DoorTerminal& door) {
  ClearToEol(door);
  return {};
}

struct SystemItemHandler {
  char selector;
  Text (*expand)(DoorTerminal&);
};

// Items that show something and items that only act share this table, since both return a Text; an
// acting item's is empty.
constexpr SystemItemHandler kItems[] = {
    {'1', MsgArea},       {'2', FileArea},      {'A', SystemCalls},    {'B', LastCaller},
    {'C', TotalMessages}, {'D', LowestMessage}, {'E', HighestMessage}, {'F', Pages},
    {'G', Weekday},       {'S', ShortWeekday},  {'H', UserCount},      {'I', TimeOfDay},
    {'J', Today},         {'M', Elapsed},       {'N', DoubleZero},     {'P', DoubleZero},
    {'O', TimeLimit},     {'R', BaudRate},      {'V', EventStart},     {'W', Node},
    {'X', HangUp},        {'\\', ClearLine},
};

}  // namespace system_item
}  // namespace

// The handler runs inside this call, so looking up X or the backslash already hangs up or clears
// the line; don't call it merely to test whether a selector exists.
Text SystemItem(DoorTerminal& door, char selector) {
  for (const system_item::SystemItemHandler& item : system_item::kItems) {
    if (item.selector == selector) return item.expand(door);
  }
  return {};
}
