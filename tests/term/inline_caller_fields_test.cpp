// Caller fields (06h and a character) through the output device: every row
// of the table from a filled caller's record, the group names from the start
// or the system directory, and the language the door fell back to.
#include <gtest/gtest.h>

#include <functional>

#include "call/record_image.h"
#include "inline_fixture.h"
#include "texts/language.h"
#include "display/language_load.h"
#include "texts/language_test_files.h"

namespace inline_test {
namespace {

namespace u = exitinfo::user;

// A caller with every field set to something that tells it apart.
void FillCaller(ExitInfoRecord& x) {
  x.set(u::name, "Ann Marie Lee");
  x.set(u::location, "Leeds");
  x.set(u::dataPhone, "0113-555");
  x.set(u::voicePhone, "0113-556");
  x.set(u::lastDate, "12-25-97");
  x.set(u::lastTime, "21:30");
  x.set(u::flagsA, 0x05);
  x.set(u::flagsB, 0x80);
  x.set(u::flagsC, 0xFF);
  x.set(u::flagsD, 0x00);
  x.set(u::credit, -250);
  x.set(u::msgsPosted, 42);
  x.set(u::lastRead, 1234);
  x.set(u::security, 100);
  x.set(u::callCount, 77);
  x.set(u::uploads, 4);
  x.set(u::uploadsK, 9);
  x.set(u::downloads, 21);
  x.set(u::downloadsK, 50);
  x.set(u::elapsed, 13);
  x.set(u::screenLength, 24);
  x.set(u::attribute, 0x08 | 0x02 | 0x80);  // ANSI, clear screen, bit 7
  x.set(u::attribute2, 0x01 | 0x04);
  x.set(u::handle, "Annie");
  x.set(u::firstDate, "01-02-95");
  x.set(u::birthDate, "07-04-70");
  x.set(u::subDate, "13-01-99");
  x.set(u::dateFormat, 1);
  x.set(u::forwardTo, "");
  x.set(u::comment, "likes films");
  x.set(u::address1, "1 High St");
  x.set(u::address2, "Leeds");
  x.set(u::address3, "LS1");
  x.set(u::sex, 2);
  x.set(u::defaultProtocol, 'Z');
  x.set(u::fileGroup, 2);
  x.set(u::msgGroup, 1);
  x.set(exitinfo::downloadLimit, 500);
}

struct FieldCase {
  const char* name;
  char selector;
  std::string shown;
  std::function<void(ExitInfoRecord&)> change = nullptr;
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class CallerFieldTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CallerFieldTest, ShowsTheField) {
  StartedDoorBuilder options = InlineDoor::Options().CallerRecord(FillCaller);
  if (GetParam().change) options.CallerRecord(GetParam().change);
  InlineDoor d(options);
  d.door.language.languageRecord.set(languagera::name, "English");
  const std::string code = "\x06"s + GetParam().selector;
  EXPECT_EQ(d.Write({"<" + code + ">"}), "<" + GetParam().shown + ">");
  EXPECT_EQ(d.Write({"<\x06", std::string(1, GetParam().selector), ">"}), "<" + GetParam().shown + ">")
      << "split across writes";
  EXPECT_FALSE(d.door.road.expander.state().userCodePending);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CallerFieldTest,
    ::testing::Values(
        FieldCase{"Name", 'A', "Ann Marie Lee"}, FieldCase{"NameLowerCase", 'a', "Ann Marie Lee"},
        FieldCase{"Location", 'B', "Leeds"}, FieldCase{"Unknown", 'C', "Unknown"},
        FieldCase{"DataPhone", 'D', "0113-555"}, FieldCase{"VoicePhone", 'E', "0113-556"},
        FieldCase{"LastDateInCallersFormat", 'F', "25-12-97 "},
        FieldCase{"LastDateWithMonthName", 'F', "25-Dec-97", [](ExitInfoRecord& x) { x.set(u::dateFormat, 4); }},
        FieldCase{"LastTime", 'G', "21:30"}, FieldCase{"FlagsA", 'H', "X-X-----"},
        FieldCase{"FlagsB", 'I', "-------X"}, FieldCase{"FlagsC", 'J', "XXXXXXXX"},
        FieldCase{"FlagsD", 'K', "--------"}, FieldCase{"CreditKeepsItsSign", 'L', "-250"},
        FieldCase{"MessagesPosted", 'M', "42"}, FieldCase{"LastRead", 'N', "1234"},
        FieldCase{"Security", 'O', "100"}, FieldCase{"Calls", 'P', "77"}, FieldCase{"Uploads", 'Q', "4"},
        FieldCase{"UploadsK", 'R', "9"}, FieldCase{"Downloads", 'S', "21"}, FieldCase{"DownloadsK", 'T', "50"},
        FieldCase{"Elapsed", 'U', "13"}, FieldCase{"ScreenLength", 'V', "24"},
        FieldCase{"FirstName", 'W', "Ann"},
        FieldCase{"FirstNameOfASingleName", 'W', "Cher", [](ExitInfoRecord& x) { x.set(u::name, "Cher"); }},
        FieldCase{"AttributeBit3", 'X', "ON "}, FieldCase{"AttributeBit2", 'Y', "OFF"},
        FieldCase{"AttributeBit1", 'Z', "ON "}, FieldCase{"AttributeBit6", '0', "OFF"},
        FieldCase{"AttributeBit7", '1', "ON "}, FieldCase{"Attribute2Bit0", '2', "ON "},
        FieldCase{"Attribute2Bit1", '8', "OFF"}, FieldCase{"Attribute2Bit2", ';', "ON "},
        FieldCase{"Attribute2Bit7", '(', "OFF"},
        FieldCase{"Attribute2Bit7Set", '(', "ON ", [](ExitInfoRecord& x) { x.set(u::attribute2, 0x80); }},
        FieldCase{"Handle", '3', "Annie"}, FieldCase{"FirstDate", '4', "02-01-95 "},
        FieldCase{"BirthDate", '5', "04-07-70 "}, FieldCase{"InvalidSubscriptionDate", '6', "Invalid  "},
        FieldCase{"DateFormatName", '<', "DD-MM-YY"},
        FieldCase{"DateFormatNameFour", '<', "DD-Mmm-YY", [](ExitInfoRecord& x) { x.set(u::dateFormat, 4); }},
        FieldCase{"NotForwarded", '=', "OFF"},
        FieldCase{"Forwarded", '=', "ON ", [](ExitInfoRecord& x) { x.set(u::forwardTo, "Bob"); }},
        FieldCase{"ForwardToNobody", '>', "Nobody"},
        FieldCase{"ForwardTo", '>', "Bob", [](ExitInfoRecord& x) { x.set(u::forwardTo, "Bob"); }},
        FieldCase{"DownloadRatio", '?', "4"}, FieldCase{"DownloadKRatio", '@', "5"},
        FieldCase{"DownloadRatioOfADamagedRecord", '?', "0", [](ExitInfoRecord& x) { x.set(u::uploads, -1); }},
        FieldCase{"DownloadKRatioAtTheEndOfTheRange", '@', "2147483648",
                  [](ExitInfoRecord& x) {
                    x.set(u::downloadsK, INT32_MIN);
                    x.set(u::uploadsK, -2);
                  }},
        FieldCase{"DownloadLimit", '[', "500"}, FieldCase{"LanguageName", '\\', "English"},
        FieldCase{"Comment", ']', "likes films"}, FieldCase{"Address1", '$', "1 High St"},
        FieldCase{"Address2", '%', "Leeds"}, FieldCase{"Address3", '&', "LS1"}, FieldCase{"Sex", '\'', "Female"},
        FieldCase{"SexUnknown", '\'', "Unknown", [](ExitInfoRecord& x) { x.set(u::sex, 0); }},
        FieldCase{"Protocol", '!', "Z"}, FieldCase{"FileGroup", '*', "2"}, FieldCase{"MessageGroup", '+', "1"},
        FieldCase{"NoSuchFieldDigit", '7', ""}, FieldCase{"NoSuchFieldSign", '/', ""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// Group files: records of 153 bytes, the name a length-counted string at 2.
std::string GroupFile(const std::vector<std::string>& names) {
  std::string bytes;
  for (std::size_t i = 0; i < names.size(); ++i) {
    RecordImage<153> record;
    record.set(U16Field{0}, static_cast<std::uint16_t>(i + 1));
    record.set(StringField{2, 40}, Text(names[i]));
    bytes.append(reinterpret_cast<const char*>(record.bytes().data()), 153);
  }
  return bytes;
}

struct GroupCase {
  const char* name;
  std::string startDirFile;   // FGROUPS.RA in the start directory; "" for none
  std::string systemDirFile;  // in the BBS system directory
  std::uint16_t group;
  std::string shown;
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class GroupNameTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupNameTest, FileGroup) {
  const GroupCase& c = GetParam();
  InlineDoor d(InlineDoor::Options().CallerRecord([&c](ExitInfoRecord& record) { record.set(u::fileGroup, c.group); }));
  if (!c.startDirFile.empty()) d.dir.Write("NODE1/fgroups.ra", c.startDirFile);
  if (!c.systemDirFile.empty()) d.dir.Write("RA/FGROUPS.RA", c.systemDirFile);
  EXPECT_EQ(d.Write({"<\x06#>"}), "<" + c.shown + ">");
}

INSTANTIATE_TEST_SUITE_P(
    Groups, GroupNameTest,
    ::testing::Values(GroupCase{"FromTheStartDirectory", GroupFile({"Local", "Films"}), GroupFile({"System"}), 2,
                                "Films"},
                      GroupCase{"FromTheSystemDirectory", "", GroupFile({"General", "Utilities"}), 1, "General"},
                      GroupCase{"GroupZero", "", GroupFile({"General"}), 0, ""},
                      GroupCase{"BeyondTheEnd", "", GroupFile({"General", "Utilities"}), 3, ""},
                      GroupCase{"ShortLastRecord", "", GroupFile({"General", "Utilities"}).substr(0, 153 + 20), 2,
                                ""},
                      GroupCase{"NoFile", "", "", 1, ""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(InlineGroupTest, MessageGroupNameComesFromMGroups) {
  InlineDoor d(InlineDoor::Options().CallerRecord([](ExitInfoRecord& record) { record.set(u::msgGroup, 2); }));
  d.dir.Write("RA/MGROUPS.RA", GroupFile({"Local Areas", "Network Echoes"}));
  d.dir.Write("RA/FGROUPS.RA", GroupFile({"Files"}));
  EXPECT_EQ(d.Write({"\x06)"}), "Network Echoes");
}

// Language texts in a field carry their colour; it is carried out on both
// screens instead of reaching them as characters.
class CallerFieldLanguageTest : public language_test::LanguageFixture {
 protected:
  // An ANSI caller, whose record says so.
  CallerFieldLanguageTest() {
    StartedDoorBuilder()
        .Emulation(Emulation::Ansi)
        .CallerRecord([](ExitInfoRecord& record) { record.set(u::attribute, 0x08); })
        .Start(door);
  }
};

TEST_F(CallerFieldLanguageTest, ColouredYesNoTextShowsInItsColour) {
  std::vector<language_test::RalEntry> texts(118);
  texts[116] = {14, "Yes"};
  texts[117] = {0, ""};  // empty without colour: the built-in word
  UseTexts(texts);
  DoorWrite(door, "\x06X");
  EXPECT_EQ(Sent(), "\x1b[1;33mYes");
  EXPECT_EQ(vp.console().TextAttr(), 0x0E);
  DoorWrite(door, "\x06Y");
  EXPECT_EQ(Sent(), "OFF");
}

TEST_F(CallerFieldLanguageTest, EmptyColouredTextShowsOnlyItsColour) {
  std::vector<language_test::RalEntry> texts(118);
  texts[116] = {9, ""};
  UseTexts(texts);
  DoorWrite(door, "<\x06X>");
  EXPECT_EQ(Sent(), "<\x1b[1;34m>");
}

TEST_F(CallerFieldLanguageTest, KeyedTextKeepsItsKeysAndShowsNoCode) {
  std::vector<language_test::RalEntry> texts(118);
  texts[116] = {14, "Y Yes\xFF"};
  UseTexts(texts);
  DoorWrite(door, "\x06X");
  EXPECT_EQ(Sent(), "\x1b[1;33mY Yes");
}

// The language name follows the fallback chain: the caller's own, language
// 1, or the default file.
struct FallbackCase {
  const char* name;
  std::uint8_t callerLanguage;
  bool secondUsable;  // the caller's language 2 has a .RAL file
  bool firstUsable;
  std::string shown;
  std::uint8_t languageAfter;
};

void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class LanguageFallbackFieldTest : public language_test::LanguageFixture,
                                  public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(LanguageFallbackFieldTest, LanguageNameField) {
  const FallbackCase& c = GetParam();
  const std::string ral = language_test::RalBytes({{0, "Y Yes"}});
  const std::string first = c.firstUsable ? dir.Write("RA/FIRST.RAL", ral) : dir / "RA/MISSING1.RAL";
  const std::string second = c.secondUsable ? dir.Write("RA/SECOND.RAL", ral) : dir / "RA/MISSING2.RAL";
  dir.Write("RA/LANGUAGE.RA", language_test::LanguageList({{"First", first, ""}, {"Second", second, ""}}));
  dir.Write("NODE1/ENGLISH.RAL", ral);
  SetLanguage(c.callerLanguage);
  LoadLanguage(door);
  StartedDoorBuilder().Start(door);
  DoorWrite(door, "\x06\\");
  EXPECT_EQ(Sent(), c.shown);
  EXPECT_EQ(Language(), c.languageAfter);
}

INSTANTIATE_TEST_SUITE_P(Chain, LanguageFallbackFieldTest,
                         ::testing::Values(FallbackCase{"CallersOwn", 2, true, true, "Second", 2},
                                           FallbackCase{"LanguageOne", 2, false, true, "First", 2},
                                           FallbackCase{"DefaultFile", 2, false, false, "Default", 0}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace inline_test
