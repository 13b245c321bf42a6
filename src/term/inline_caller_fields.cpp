// Caller fields after 06h, one handler each, found through a table.
#include "term/inline_caller_fields.h"

#include <array>
#include <cstdint>
#include <string>

#include "term/door_terminal.h"
#include "term/inline_language_text.h"
#include "texts/bbs_info_files.h"
#include "texts/date_format.h"
#include "texts/month_names.h"
#include "util/text_ops.h"

namespace {

constexpr int kDateFormatNameText = 476;  // plus user.dateFormat
constexpr int kNoForwardText = 489;
constexpr int kSexNameText = 651;         // plus user.sex

const ExitInfoRecord& Info(const DoorTerminal& door) { return door.call.exitInfo; }

// The record's counters are signed, and a negative one is shown with its sign.
Text Decimal(std::int64_t value) { return Text(std::to_string(value)); }

Text StoredDate(DoorTerminal& door, StringField field) {
  return ShownLanguageText(door, FormatDateInLanguage(door, Info(door).get(field), kCallersOwnFormat));
}

Text Flags(DoorTerminal& door, U8Field set) { return FlagsText(Info(door).get(set)); }
Text AttributeBit(DoorTerminal& door, U8Field field, std::uint8_t bit) {
  return YesNoText(door, (Info(door).get(field) & bit) != 0);
}

// A ratio of the record's counters. A divisor of 0 can only come from a
// damaged record (uploads of -1); it shows 0 rather than stopping the door.
Text Ratio(DoorTerminal& door, S32Field dividend, S32Field divisor) {
  const std::int64_t by = std::int64_t{Info(door).get(divisor)} + 1;
  return by == 0 ? Text("0") : Decimal(Info(door).get(dividend) / by);
}

Text Name(DoorTerminal& door) { return Info(door).get(exitinfo::user::name); }
Text Location(DoorTerminal& door) { return Info(door).get(exitinfo::user::location); }
Text Unknown(DoorTerminal&) { return "Unknown"; }
Text DataPhone(DoorTerminal& door) { return Info(door).get(exitinfo::user::dataPhone); }
Text VoicePhone(DoorTerminal& door) { return Info(door).get(exitinfo::user::voicePhone); }
Text LastDate(DoorTerminal& door) { return StoredDate(door, exitinfo::user::lastDate); }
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
Text Elapsed(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::elapsed)); }
Text ScreenLength(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::screenLength)); }
Text FirstName(DoorTerminal& door) {
  const Text name = Info(door).get(exitinfo::user::name);
  return name.substr(0, name.find(' '));
}
Text Attribute8(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute, 0x08); }
Text Attribute4(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute, 0x04); }
Text Attribute2(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute, 0x02); }
Text Attribute40(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute, 0x40); }
Text Attribute80(DoorTerminal& door) { return AttributeBit(door, exitinfo::user::attribute, 0x80); }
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
Text Forwarding(DoorTerminal& door) { return YesNoText(door, !Info(door).get(exitinfo::user::forwardTo).empty()); }
Text ForwardTo(DoorTerminal& door) {
  const Text to = Info(door).get(exitinfo::user::forwardTo);
  return to.empty() ? ShownText(door, kNoForwardText) : to;
}
Text DownloadRatio(DoorTerminal& door) { return Ratio(door, exitinfo::user::downloads, exitinfo::user::uploads); }
Text DownloadKRatio(DoorTerminal& door) { return Ratio(door, exitinfo::user::downloadsK, exitinfo::user::uploadsK); }
Text DownloadLimit(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::downloadLimit)); }
Text LanguageName(DoorTerminal& door) { return door.language.languageRecord.get(languagera::name); }
Text Comment(DoorTerminal& door) { return Info(door).get(exitinfo::user::comment); }
Text Address1(DoorTerminal& door) { return Info(door).get(exitinfo::user::address1); }
Text Address2(DoorTerminal& door) { return Info(door).get(exitinfo::user::address2); }
Text Address3(DoorTerminal& door) { return Info(door).get(exitinfo::user::address3); }
Text Sex(DoorTerminal& door) { return ShownText(door, kSexNameText + Info(door).get(exitinfo::user::sex)); }
Text Protocol(DoorTerminal& door) { return Text::OfChar(static_cast<char>(Info(door).get(exitinfo::user::defaultProtocol))); }
Text FileGroup(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::fileGroup)); }
Text MsgGroup(DoorTerminal& door) { return Decimal(Info(door).get(exitinfo::user::msgGroup)); }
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

}  // namespace

Text CallerField(DoorTerminal& door, char selector) {
  for (const CallerFieldHandler& field : kFields) {
    if (field.selector == selector) return field.expand(door);
  }
  return {};
}
