// The status-line pages as a table of builders, one per page. Columns named
// in the padding widths count from 0: padding to n puts the next text at
// column n.
#include "control/status_pages.h"

#include <array>

#include "control/sysop_paging.h"
#include "call/clock_text.h"
#include "control/door_control.h"
#include "texts/date_format.h"
#include "texts/language.h"
#include "util/text_ops.h"

namespace {
using namespace exitinfo;

// A status-line text under construction. Every step keeps it within the
// screen's width, so a field that runs long pushes the rest to the right and
// off the end rather than past column 79.
class PageLine {
 public:
  PageLine() = default;
  explicit PageLine(const Text& start) { Add(start); }

  PageLine& Add(const Text& more) {
    text_ += more;
    text_.truncate(kStatusWidth);
    return *this;
  }
  // Blanks up to the width; a longer line is left as it is.
  PageLine& PadTo(std::uint8_t width) {
    text_ = PadRightSpaces(text_, width);
    return *this;
  }
  PageLine& CutTo(std::size_t width) {
    text_.truncate(width);
    return *this;
  }
  const Text& text() const { return text_; }

 private:
  Text text_;
};

Text Number(std::int32_t value) { return NumberText(value); }

Text Field(DoorControl& door, StringField field) { return door.call.exitInfo.get(field); }

// Dates in the day, month name, year form, with the month names of the
// caller's language.
Text LongDate(DoorControl& door, StringField field) {
  return FormatDate(door, Field(door, field), kDayMonthNameYear,
                    [&door](int number) { return GetText(door, number); });
}

Text ConnectSpeed(DoorControl& door) {
  Text speed = Number(door.call.exitInfo.get(baudRate));
  if (door.call.exitInfo.get(errorFreeConnect)) {
    const Text suffix = door.call.modemConfig.get(modem::errorFreeSuffix);
    if (suffix.empty() || suffix[0] != '/') speed += '/';
    speed += suffix;
  }
  return speed + " bps";
}

StatusPageLines NormalPage(DoorControl& door) {
  const ExitInfoRecord& x = door.call.exitInfo;
  PageLine l1(Field(door, user::name) + " of " + Field(door, user::location) + " at " + ConnectSpeed(door));
  if (x.get(emsiCall)) l1.CutTo(50).PadTo(51).Add("[EMSI]");
  l1.CutTo(57).PadTo(58).Add("[PAGE ").Add(PagingOpen(door) ? "ON" : "OFF").Add("]");
  l1.PadTo(69).Add("[Line:").Add(PadLeftSpaces(Number(door.call.nodeNumber), 2)).Add("]");

  PageLine l2("Security: ");
  l2.Add(PadRightSpaces(Number(x.get(user::security)), 5)).Add(" Time: ");
  l2.Add(Number(x.get(timeLimit))).Add(" mins ");
  if (x.get(sysopNext)) l2.PadTo(38).Add("[SN]");
  if (x.get(ripMode)) {
    l2.PadTo(43).Add("[RIP]");
  } else {
    if (door.call.ansiOn) l2.PadTo(43).Add("[ANSI]");
    if (door.call.avatarOn) l2.PadTo(50).Add("[AVT]");
  }
  l2.PadTo(69).Add("[F9]=Help");
  return {l1.text(), l2.text()};
}

StatusPageLines ContactPage(DoorControl& door) {
  const ExitInfoRecord& x = door.call.exitInfo;
  PageLine l1("Voice#: " + Field(door, user::voicePhone));
  l1.PadTo(22).CutTo(29).Add("Last Call    : ").Add(Field(door, user::lastTime)).Add(" on ");
  l1.Add(LongDate(door, user::lastDate)).Add("  First Call : ").Add(LongDate(door, user::firstDate));

  PageLine l2("Data #: " + Field(door, user::dataPhone));
  l2.PadTo(22).CutTo(29).Add("Times Called : ").Add(Number(x.get(user::callCount)));
  l2.PadTo(47).Add("Age : ").Add(Number(CallerAge(door)));
  l2.PadTo(58).Add("Birthdate : ").Add(LongDate(door, user::birthDate));
  return {l1.text(), l2.text()};
}

StatusPageLines TransferPage(DoorControl& door) {
  const ExitInfoRecord& x = door.call.exitInfo;
  PageLine l1("UpLoads: ");
  l1.Add(Number(x.get(user::uploadsK))).Add("k, ").Add(Number(x.get(user::uploads))).Add(" files");
  l1.PadTo(32).Add("Downloads: ").Add(Number(x.get(user::downloadsK))).Add("k, ");
  l1.Add(Number(x.get(user::downloads))).Add(" files");

  PageLine l2("Flags: (A):");
  l2.Add(FlagsText(x.get(user::flagsA))).Add("  (B):").Add(FlagsText(x.get(user::flagsB)));
  l2.Add("  (C):").Add(FlagsText(x.get(user::flagsC))).Add("  (D):").Add(FlagsText(x.get(user::flagsD)));
  return {l1.text(), l2.text()};
}

StatusPageLines SystemPage(DoorControl& door) {
  const ExitInfoRecord& x = door.call.exitInfo;
  PageLine l1("Last Caller: " + Field(door, lastCallerName));
  l1.Add("    Total System Calls : ").Add(Number(x.get(systemCalls)));
  l1.PadTo(67).Add("[Time:").Add(TimeText(door.platform.clock, false, false)).Add("]");

  PageLine l2;
  if (x.get(eventStatus) == 1) {
    l2.Add("Next Event: ").Add(Field(door, eventStartTime)).Add(", ").Add("errlvl: ");
    l2.Add(Number(x.get(eventErrorLevel)));
  } else {
    l2.Add("Next Event: none, errlvl: 0");
  }
  const Text comment = Trim(Field(door, user::comment));
  if (!comment.empty()) l2.Add(", Com: ").Add(comment);
  return {l1.text(), l2.text()};
}

StatusPageLines MessagePage(DoorControl& door) {
  const ExitInfoRecord& x = door.call.exitInfo;
  const Text language = door.language.languageRecord.get(languagera::name);
  PageLine l1("Msgs posted    : " + Number(x.get(user::msgsPosted)));
  l1.PadTo(29).Add("Highread : ").Add(Number(x.get(user::lastRead)));
  // The language name ends at column 64 whatever its length.
  l1.PadTo(static_cast<std::uint8_t>(65 - language.length())).Add(language);
  l1.PadTo(67).Add("Group : ").Add(Number(x.get(user::group)));

  PageLine l2("Netmail credit : " + Number(x.get(user::credit)));
  l2.PadTo(29).Add("Handle   : ").Add(Field(door, user::handle));
  return {l1.text(), l2.text()};
}

bool HasBlank(const Text& text) {
  for (std::size_t i = 0; i < text.length(); ++i)
    if (IsBlank(static_cast<char>(text[i]))) return true;
  return false;
}

Text Centred(const Text& text) { return RepeatChar(' ', static_cast<std::uint8_t>(40 - text.length() / 2)) + text; }

StatusPageLines AboutPage(DoorControl&) {
  return {Centred("Tv-Vantor door kit status line"), Centred("F1-F7 pages, F8 blank, F9 keys, F10 off")};
}

StatusPageLines EmsiPage(DoorControl& door) {
  const ExitInfoRecord& x = door.call.exitInfo;
  Text l1 = "EMSI session: none";
  Text l2;
  if (x.get(emsiCall)) {
    const Text software = Field(door, emsiSoftware);
    l1 = PageLine("EMSI software: " + software).text();
    // The software's last word is its version: it goes to the second line.
    if (HasBlank(software)) {
      while (!l1.empty() && !IsBlank(LastChar(l1))) {
        l2.insert(0, Text::OfChar(LastChar(l1)));
        l1.truncate(l1.length() - 1);
      }
    }
    const Text requests = Field(door, emsiRequests);
    PageLine second("Version: " + l2);
    second.PadTo(static_cast<std::uint8_t>(79 - requests.length())).Add(requests);
    l2 = second.text();
  }
  return {l1, l2};
}

StatusPageLines BlankPage(DoorControl&) { return {"   ", "   "}; }

StatusPageLines HelpPage(DoorControl&) { return {kHelpLine1, kHelpLine2}; }

StatusPageLines NoStatusLine(DoorControl&) { return {}; }

using PageBuilder = StatusPageLines (*)(DoorControl&);

// Index 0 is page 1 (F1) ... index 9 is page 10 (F10, no status line).
constexpr std::array<PageBuilder, 10> kPages = {
    NormalPage, ContactPage, TransferPage, SystemPage, MessagePage,
    AboutPage,  EmsiPage,    BlankPage,    HelpPage,   NoStatusLine,
};

std::uint8_t Digits(const Text& date, std::size_t from) { return static_cast<std::uint8_t>(TextToNumber(date.substr(from, 2))); }
}  // namespace

const Text kHelpLine1 = "ALT: [C]hat [E]dit [J]Dos shell [H]angup [L]ockOut [N]extOn [Q]uit to BBS";
const Text kHelpLine2 = Text("     [S]ecurity [O]verride Paging  ") + Text::OfChar('\x18') + "-Inc Time " +
                        Text::OfChar('\x19') + "-Dec Time  [F1]-[F7]=Extra Stats";

StatusPageLines BuildStatusPage(DoorControl& door, std::uint8_t page) {
  if (page < 1 || page > kPages.size()) return {};
  return kPages[page - 1](door);
}

std::uint8_t CallerAge(DoorControl& door) {
  const Text birth = door.call.exitInfo.get(user::birthDate);
  const int month = Digits(birth, 0), day = Digits(birth, 3), year = Digits(birth, 6);
  const LocalDateTime today = door.platform.clock.Now();
  const int thisYear = today.year % 100;
  if (year > 99 || month < 1 || month > 12 || day < 1 || day > 31 || thisYear <= year) return 0;
  const bool birthdayReached = today.month > month || (today.month == month && today.day >= day);
  return static_cast<std::uint8_t>(thisYear - year - 1 + (birthdayReached ? 1 : 0));
}
