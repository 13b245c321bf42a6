// The status-line pages drawn on the local screen, row by row and column by
// column, for full caller records; and the caller's age. Columns and rows
// count from 0.
#include <gtest/gtest.h>

#include <string>

#include "control/status_fixture.h"
#include "control/status_pages.h"

namespace control_test {
namespace {

// A status test whose caller's record the BBS wrote with the edit.
template <void (*Edit)(ExitInfoRecord&)>
class StatusTestWith : public StatusTest {
 protected:
  StatusTestWith() : StatusTest(StatusCall().CallerRecord(Edit)) {}
};

TEST_F(StatusTest, PageOneForAnOrdinaryCaller) {
  Draw(1);
  EXPECT_EQ(Row(23), RowOf({{0, "Ann Lee of Leeds at 2400 bps"}, {58, "[PAGE ON]"}, {69, "[Line: 3]"}}));
  EXPECT_EQ(Row(24), RowOf({{0, "Security: 100   Time: 60 mins "},
                            {38, "[SN]"},
                            {43, "[ANSI]"},
                            {50, "[AVT]"},
                            {69, "[F9]=Help"}}));
  for (int column = 0; column < 80; ++column) {
    EXPECT_EQ(AttrAt(column, 23), kStatusAttr) << column;
    EXPECT_EQ(AttrAt(column, 24), kStatusAttr) << column;
  }
  EXPECT_EQ(Sent(), "") << "the caller never sees the status line";
}

// A name, place and speed longer than 57 characters are cut so that the
// paging field keeps its column.
void LongFirstLine(ExitInfoRecord& x) {
  x.set(exitinfo::user::name, "Bartholomew Featherstonehaugh");
  x.set(exitinfo::user::location, "Kirkby-in-Ashfield");
  x.set(exitinfo::baudRate, 38400);
  x.set(exitinfo::errorFreeConnect, true);
}
class LongFirstLineTest : public StatusTest {
 protected:
  LongFirstLineTest()
      : StatusTest(StatusCall().Node(12).CallerRecord(LongFirstLine).Modem(
            [](ModemImage& m) { m.set(modem::errorFreeSuffix, "ARQ/V42BIS"); })) {}
};

TEST_F(LongFirstLineTest, PageOneCutsALongFirstLineBeforeThePagingField) {
  SetPagingMode("2");
  Draw(1);
  EXPECT_EQ(Row(23), RowOf({{0, "Bartholomew Featherstonehaugh of Kirkby-in-Ashfield at 38"},
                            {58, "[PAGE OFF]"},
                            {69, "[Line:12]"}}));
}

void LongEmsiCall(ExitInfoRecord& x) {
  x.set(exitinfo::user::name, "Bartholomew Featherstonehaugh");
  x.set(exitinfo::user::location, "Kirkby-in-Ashfield");
  x.set(exitinfo::emsiCall, true);
}

using LongEmsiCallTest = StatusTestWith<LongEmsiCall>;

TEST_F(LongEmsiCallTest, PageOneMarksAnEmsiCallBeforeThePagingField) {
  Draw(1);
  EXPECT_EQ(Row(23), RowOf({{0, "Bartholomew Featherstonehaugh of Kirkby-in-Ashfiel"},
                            {51, "[EMSI]"},
                            {58, "[PAGE ON]"},
                            {69, "[Line: 3]"}}));
}

struct SuffixCase {
  const char* suffix;
  const char* speed;
};
void PrintTo(const SuffixCase& c, std::ostream* os) { *os << "suffix " << testing::PrintToString(c.suffix); }

void ErrorFreeConnect(ExitInfoRecord& x) { x.set(exitinfo::errorFreeConnect, true); }

class ErrorFreeSuffixTest : public ::testing::WithParamInterface<SuffixCase>, public StatusTest {
 protected:
  ErrorFreeSuffixTest()
      : StatusTest(StatusCall().CallerRecord(ErrorFreeConnect).Modem(
            [suffix = GetParam().suffix](ModemImage& m) { m.set(modem::errorFreeSuffix, suffix); })) {}
};

TEST_P(ErrorFreeSuffixTest, JoinsTheSuffixWithOneSlash) {
  Draw(1);
  EXPECT_EQ(Row(23).substr(0, 58), RowOf({{0, std::string("Ann Lee of Leeds at ") + GetParam().speed}}).substr(0, 58));
}

INSTANTIATE_TEST_SUITE_P(Suffixes, ErrorFreeSuffixTest,
                         ::testing::Values(SuffixCase{"/ARQ", "2400/ARQ bps"}, SuffixCase{"V42BIS", "2400/V42BIS bps"}));

// The emulation tags of page 1's second line: RIP stands alone; otherwise
// ANSI and AVATAR are shown each for itself.
struct EmulationCase {
  const char* name;
  bool rip, ansi, avatar;
  std::string tags;  // columns 38 to 68 of row 24
};
void PrintTo(const EmulationCase& c, std::ostream* os) { *os << c.name; }

// The status call with the case's terminal: its RIP flag in the record, and
// no sysop-next marker beside the tags.
StartedDoorBuilder TagCall(const EmulationCase& c) {
  StartedDoorBuilder options = StatusCallOfAnyTerminal();
  if (c.ansi && c.avatar) {
    options.AnsiAndAvatar();
  } else {
    options.Emulation(c.ansi ? Emulation::Ansi : c.avatar ? Emulation::Avatar : Emulation::Plain);
  }
  return options.CallerRecord([rip = c.rip](ExitInfoRecord& x) {
    x.set(exitinfo::ripMode, rip);
    x.set(exitinfo::sysopNext, false);
  });
}

class EmulationTagTest : public StatusTest, public ::testing::WithParamInterface<EmulationCase> {
 protected:
  EmulationTagTest() : StatusTest(TagCall(GetParam())) {}
};

TEST_P(EmulationTagTest, ShowsTheTagsOfTheCallersTerminal) {
  const EmulationCase& c = GetParam();
  Draw(1);
  EXPECT_EQ(Row(24).substr(38, 31), c.tags);
  EXPECT_EQ(Row(24).substr(69), "[F9]=Help  ");
}

INSTANTIATE_TEST_SUITE_P(
    Tags, EmulationTagTest,
    ::testing::Values(EmulationCase{"RipOverAnsiAndAvatar", true, true, true, RowOf({{5, "[RIP]"}}).substr(0, 31)},
                      EmulationCase{"RipAlone", true, false, false, RowOf({{5, "[RIP]"}}).substr(0, 31)},
                      EmulationCase{"AnsiAndAvatar", false, true, true, RowOf({{5, "[ANSI]"}, {12, "[AVT]"}}).substr(0, 31)},
                      EmulationCase{"AnsiOnly", false, true, false, RowOf({{5, "[ANSI]"}}).substr(0, 31)},
                      EmulationCase{"AvatarOnly", false, false, true, RowOf({{12, "[AVT]"}}).substr(0, 31)},
                      EmulationCase{"PlainText", false, false, false, std::string(31, ' ')}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

void WantsChat(ExitInfoRecord& x) { x.set(exitinfo::wantChat, true); }

using WantsChatTest = StatusTestWith<WantsChat>;

TEST_F(WantsChatTest, WantsChatBlinksInTheAlertColourOnPageOneOnly) {
  Draw(1);
  EXPECT_EQ(Row(24).substr(56, 12), "[WANTS CHAT]");
  for (int column = 0; column < 80; ++column) {
    const bool marker = column >= 56 && column < 68;
    EXPECT_EQ(AttrAt(column, 24), marker ? (kAlertAttr | 0x80) : kStatusAttr) << column;
  }
  Draw(2);
  EXPECT_EQ(Row(24).find("[WANTS CHAT]"), std::string::npos);
}

// A full caller record for the detail pages, and what a test's record has
// otherwise.
void FullRecord(ExitInfoRecord& x) {
  x.set(exitinfo::user::voicePhone, "0113-555-0199");
  x.set(exitinfo::user::dataPhone, "0113-555-0100");
  x.set(exitinfo::user::lastTime, "18:45");
  x.set(exitinfo::user::lastDate, "03-07-97");
  x.set(exitinfo::user::firstDate, "01-01-95");
  x.set(exitinfo::user::birthDate, "12-31-60");
  x.set(exitinfo::user::callCount, 42);
  x.set(exitinfo::user::uploadsK, 1234);
  x.set(exitinfo::user::uploads, 12);
  x.set(exitinfo::user::downloadsK, 56789);
  x.set(exitinfo::user::downloads, 345);
  x.set(exitinfo::user::flagsA, 1);
  x.set(exitinfo::user::flagsB, 0);
  x.set(exitinfo::user::flagsC, 255);
  x.set(exitinfo::user::flagsD, 5);
  x.set(exitinfo::lastCallerName, "Bob Smith");
  x.set(exitinfo::systemCalls, 12345);
  x.set(exitinfo::eventStatus, 1);
  x.set(exitinfo::eventStartTime, "03:00");
  x.set(exitinfo::eventErrorLevel, 99);
  x.set(exitinfo::user::comment, "  likes films  ");
  x.set(exitinfo::user::msgsPosted, 77);
  x.set(exitinfo::user::lastRead, 1500);
  x.set(exitinfo::user::group, 5);
  x.set(exitinfo::user::credit, 250);
  x.set(exitinfo::user::handle, "Annie");
}
void AsItIs(ExitInfoRecord&) {}

// The caller reads the BBS's first language, named as its language list
// names it.
StartedDoorBuilder DetailCall(const char* languageName) {
  return StatusCall().CallerRecord(FullRecord).Language(1).LanguageEntry(
      [languageName](LanguageRecord& language) { language.set(languagera::name, languageName); });
}

template <void (*Edit)(ExitInfoRecord&) = AsItIs>
class DetailPageTestWith : public StatusTest {
 protected:
  DetailPageTestWith() : StatusTest(DetailCall("English").CallerRecord(Edit)) {}
};
using DetailPageTest = DetailPageTestWith<>;

TEST_F(DetailPageTest, PageTwoContactAndCallHistory) {
  Draw(2);
  EXPECT_EQ(Row(23), RowOf({{0, "Voice#: 0113-555-0199"},
                            {22, "Last Call    : 18:45 on 07-Mar-97  First Call : 01-Jan-95"}}));
  EXPECT_EQ(Row(24), RowOf({{0, "Data #: 0113-555-0100"},
                            {22, "Times Called : 42"},
                            {47, "Age : 37"},
                            {58, "Birthdate : 31-Dec-60"}}));
}

void NoSuchMonthOfBirth(ExitInfoRecord& x) { x.set(exitinfo::user::birthDate, "13-01-60"); }

using NoSuchMonthOfBirthTest = DetailPageTestWith<NoSuchMonthOfBirth>;

TEST_F(NoSuchMonthOfBirthTest, PageTwoShowsAnUnreadableDateAsInvalid) {
  Draw(2);
  EXPECT_EQ(Row(24).substr(47), RowOf({{0, "Age : 0"}, {11, "Birthdate : Invalid"}}).substr(0, 33));
}

TEST_F(DetailPageTest, PageThreeTransfersAndFlags) {
  Draw(3);
  EXPECT_EQ(Row(23), RowOf({{0, "UpLoads: 1234k, 12 files"}, {32, "Downloads: 56789k, 345 files"}}));
  EXPECT_EQ(Row(24), RowOf({{0, "Flags: (A):X-------  (B):--------  (C):XXXXXXXX  (D):X-X-----"}}));
}

TEST_F(DetailPageTest, PageFourSystemWithEventAndComment) {
  Draw(4);
  EXPECT_EQ(Row(23), RowOf({{0, "Last Caller: Bob Smith    Total System Calls : 12345"}, {67, "[Time:13:07]"}}));
  EXPECT_EQ(Row(24), RowOf({{0, "Next Event: 03:00, errlvl: 99, Com: likes films"}}));
}

void NoEventOrComment(ExitInfoRecord& x) {
  x.set(exitinfo::eventStatus, 0);
  x.set(exitinfo::user::comment, " \t ");
}

using NoEventOrCommentTest = DetailPageTestWith<NoEventOrComment>;

TEST_F(NoEventOrCommentTest, PageFourWithoutEventOrComment) {
  Draw(4);
  EXPECT_EQ(Row(24), RowOf({{0, "Next Event: none, errlvl: 0"}}));
}

TEST_F(DetailPageTest, PageFiveMessagesAndIdentity) {
  Draw(5);
  EXPECT_EQ(Row(23), RowOf({{0, "Msgs posted    : 77"}, {29, "Highread : 1500"}, {58, "English"}, {67, "Group : 5"}}));
  EXPECT_EQ(Row(24), RowOf({{0, "Netmail credit : 250"}, {29, "Handle   : Annie"}}));
}

class FlemishDetailPageTest : public StatusTest {
 protected:
  FlemishDetailPageTest() : StatusTest(DetailCall("Nederlands (Vlaams)")) {}
};

TEST_F(FlemishDetailPageTest, PageFiveEndsEveryLanguageNameAtColumn64) {
  Draw(5);
  EXPECT_EQ(Row(23).substr(46, 21), "Nederlands (Vlaams)  ");
}

// Pages 6 and 7 have wording of the door's own; what is fixed is their
// shape: page 6 centred, page 7 with the EMSI software's last word moved to
// the second line and the requests ending at column 78.
TEST_F(DetailPageTest, PageSixCentresBothLines) {
  Draw(6);
  for (int row : {23, 24}) {
    const std::string text = Row(row);
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    ASSERT_NE(first, std::string::npos);
    const std::size_t length = last - first + 1;
    EXPECT_EQ(first, 40 - length / 2) << row;
  }
}

void EmsiSoftware(ExitInfoRecord& x) {
  x.set(exitinfo::emsiCall, true);
  x.set(exitinfo::emsiSoftware, "FrontDoor 2.26");
  x.set(exitinfo::emsiRequests, "PUA,NRQ");
}

using EmsiSoftwareTest = DetailPageTestWith<EmsiSoftware>;

TEST_F(EmsiSoftwareTest, PageSevenSplitsTheEmsiSoftwareFromItsVersion) {
  Draw(7);
  const std::string first = Row(23), second = Row(24);
  EXPECT_NE(first.find("FrontDoor "), std::string::npos);
  EXPECT_EQ(first.find("2.26"), std::string::npos);
  const std::size_t version = second.find("2.26");
  ASSERT_NE(version, std::string::npos);
  EXPECT_EQ(second.find_first_not_of(' ', version + 4), 72u) << "requests end at column 78";
  EXPECT_EQ(second.substr(72), "PUA,NRQ ");
}

TEST_F(DetailPageTest, PageSevenWithoutEmsiShowsOnlyItsTitle) {
  Draw(7);
  EXPECT_NE(Row(23), std::string(80, ' '));
  EXPECT_EQ(Row(24), std::string(80, ' '));
}

TEST_F(DetailPageTest, PageEightIsBlankInTheStatusColour) {
  Draw(1);
  Draw(8);
  EXPECT_EQ(Row(23), std::string(80, ' '));
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(AttrAt(0, 23), kStatusAttr);
  EXPECT_EQ(AttrAt(79, 24), kStatusAttr);
}

TEST_F(DetailPageTest, PageNineNamesTheSysopKeys) {
  Draw(9);
  EXPECT_EQ(Row(23), RowOf({{0, "ALT: [C]hat [E]dit [J]Dos shell [H]angup [L]ockOut [N]extOn [Q]uit to BBS"}}));
  EXPECT_EQ(Row(24), RowOf({{5, "[S]ecurity [O]verride Paging  \x18-Inc Time \x19-Dec Time  [F1]-[F7]=Extra Stats"}}));
}

// Fields longer than their place push the rest along; the line never runs
// past the screen's edge.
void LongComment(ExitInfoRecord& x) { x.set(exitinfo::user::comment, Text(std::string(80, 'c'))); }

using LongCommentTest = DetailPageTestWith<LongComment>;

TEST_F(LongCommentTest, OverlongFieldsAreCutAtTheScreenEdge) {
  Draw(4);
  EXPECT_EQ(Row(24), "Next Event: 03:00, errlvl: 99, Com: " + std::string(44, 'c'));
  EXPECT_EQ(Row(22), std::string(80, ' ')) << "nothing wrapped onto the row above";
}

struct AgeCase {
  const char* birth;
  int year, month, day;
  int age;
};
void PrintTo(const AgeCase& c, std::ostream* os) { *os << "born " << c.birth << " on " << c.year << "-" << c.month << "-" << c.day; }

class CallerAgeTest : public StatusTest, public ::testing::WithParamInterface<AgeCase> {
 protected:
  CallerAgeTest()
      : StatusTest(StatusCall().CallerRecord(
            [birth = GetParam().birth](ExitInfoRecord& x) { x.set(exitinfo::user::birthDate, birth); })) {}
};

TEST_P(CallerAgeTest, CountsWholeYears) {
  const AgeCase& c = GetParam();
  SetToday(c.year, c.month, c.day);
  EXPECT_EQ(CallerAge(door), c.age);
}

INSTANTIATE_TEST_SUITE_P(Birthdays, CallerAgeTest,
                         ::testing::Values(AgeCase{"12-31-60", 1997, 12, 31, 37},  // on the birthday
                                           AgeCase{"12-31-60", 1997, 12, 30, 36},  // the day before
                                           AgeCase{"06-15-60", 1997, 7, 1, 37},    // a later month
                                           AgeCase{"06-15-60", 1997, 6, 14, 36},   // same month, earlier day
                                           AgeCase{"01-01-99", 1997, 12, 31, 0},   // a year not yet reached
                                           AgeCase{"01-01-97", 1997, 12, 31, 0},   // born this year
                                           AgeCase{"13-01-60", 1997, 12, 31, 0},   // no such month
                                           AgeCase{"12-32-60", 1997, 12, 31, 0},   // no such day
                                           AgeCase{"ab-cd-ef", 1997, 12, 31, 0},   // unreadable
                                           AgeCase{"", 1997, 12, 31, 0}));

}  // namespace
}  // namespace control_test
