// System items (0Bh and a character) through the output device: every row
// of the table with the BBS's counter files present and missing, the items
// that act (hang-up, colour, clear to end of line, text number, file), and
// items split across write statements.
#include <gtest/gtest.h>

#include <functional>

#include "call/record_image.h"
#include "emulation_printer.h"
#include "inline_fixture.h"
#include "util/unwind_to_exit.h"

namespace inline_test {
namespace {

// MSGINFO.BBS with its three words at offsets 0, 2 and 4.
void WriteMsgInfo(InlineDoor& d, std::uint16_t w0, std::uint16_t w2, std::uint16_t w4, std::string tail = "") {
  RecordImage<6> record;
  record.set(U16Field{0}, w0);
  record.set(U16Field{2}, w2);
  record.set(U16Field{4}, w4);
  d.dir.Write("RA/MSGBASE/MSGINFO.BBS", std::string(reinterpret_cast<const char*>(record.bytes().data()), 6) + tail);
}

void SetNow(InlineDoor& d, int year, int month, int day, int hour, int minute) {
  const LocalDateTime when{.year = year, .month = month, .day = day, .hour = hour, .minute = minute};
  d.vp.clock().SetNow(when);
}

// The call as the BBS gave it to the door: a field of the caller's record,
// the node.
using CallOptions = std::function<void(StartedDoorBuilder&)>;
CallOptions RecordEdit(std::function<void(ExitInfoRecord&)> edit) {
  return [=](StartedDoorBuilder& options) { options.CallerRecord(edit); };
}
CallOptions Record(U8Field field, std::uint8_t value) {
  return RecordEdit([=](ExitInfoRecord& record) { record.set(field, value); });
}
CallOptions Record(U16Field field, std::uint16_t value) {
  return RecordEdit([=](ExitInfoRecord& record) { record.set(field, value); });
}
CallOptions Record(S16Field field, std::int16_t value) {
  return RecordEdit([=](ExitInfoRecord& record) { record.set(field, value); });
}
CallOptions Record(S32Field field, std::int32_t value) {
  return RecordEdit([=](ExitInfoRecord& record) { record.set(field, value); });
}
CallOptions Record(StringField field, const char* value) {
  return RecordEdit([=](ExitInfoRecord& record) { record.set(field, Text(value)); });
}
CallOptions OnNode(std::uint8_t node) {
  return [=](StartedDoorBuilder& options) { options.Node(node); };
}

struct ItemCase {
  const char* name;
  char selector;
  std::function<void(InlineDoor&)> setup;  // the files and the clock
  std::string shown;
  CallOptions call = {};
};

void PrintTo(const ItemCase& c, std::ostream* os) { *os << c.name; }

class SystemItemTest : public ::testing::TestWithParam<ItemCase> {};

TEST_P(SystemItemTest, ShowsItsValue) {
  StartedDoorBuilder options = InlineDoor::Options();
  if (GetParam().call) GetParam().call(options);
  InlineDoor d(options);
  if (GetParam().setup) GetParam().setup(d);
  const std::string code = "\x0b"s + GetParam().selector;
  EXPECT_EQ(d.Write({"<" + code + ">"}), "<" + GetParam().shown + ">");
  EXPECT_FALSE(d.door.road.expander.state().systemCodePending);
  // Split after the code character, the item still comes out whole.
  if (GetParam().setup) GetParam().setup(d);
  EXPECT_EQ(d.Write({"<\x0b", std::string(1, GetParam().selector) + ">"}), "<" + GetParam().shown + ">");
}

INSTANTIATE_TEST_SUITE_P(
    Items, SystemItemTest,
    ::testing::Values(
        ItemCase{"MessageArea", '1', nullptr, "12", Record(exitinfo::user::msgArea, 12)},
        ItemCase{"FileArea", '2', nullptr, "7", Record(exitinfo::user::fileArea, 7)},
        ItemCase{"SystemCalls", 'A', nullptr, "123456", Record(exitinfo::systemCalls, 123456)},
        ItemCase{"SystemCallsLowerCase", 'a', nullptr, "99", Record(exitinfo::systemCalls, 99)},
        ItemCase{"LastCaller", 'B', nullptr, "Jo Smith", Record(exitinfo::lastCallerName, "Jo Smith")},
        ItemCase{"MsgInfoOffset4", 'C', [](InlineDoor& d) { WriteMsgInfo(d, 10, 20, 30); }, "30"},
        ItemCase{"MsgInfoOffset0", 'D', [](InlineDoor& d) { WriteMsgInfo(d, 10, 20, 30); }, "10"},
        ItemCase{"MsgInfoOffset2", 'E', [](InlineDoor& d) { WriteMsgInfo(d, 10, 20, 65535); }, "20"},
        ItemCase{"MsgInfoFullWord", 'C', [](InlineDoor& d) { WriteMsgInfo(d, 1, 2, 65535); }, "65535"},
        ItemCase{"MsgInfoMissingC", 'C', nullptr, "0"},
        ItemCase{"MsgInfoMissingD", 'D', nullptr, "0"},
        ItemCase{"MsgInfoMissingE", 'E', nullptr, "0"},
        ItemCase{"MsgInfoFoundWhateverItsCase", 'D',
                 [](InlineDoor& d) { d.dir.Write("RA/MSGBASE/msginfo.bbs", "\x05\0\0\0\0\0"s); }, "5"},
        ItemCase{"Pages", 'F', nullptr, "3", Record(exitinfo::numberPages, 3)},
        ItemCase{"WeekdayMonday", 'G', [](InlineDoor& d) { SetNow(d, 2024, 1, 1, 12, 0); }, "Monday"},
        ItemCase{"WeekdaySunday", 'G', [](InlineDoor& d) { SetNow(d, 2024, 1, 7, 12, 0); }, "Sunday"},
        ItemCase{"WeekdaySaturday", 'G', [](InlineDoor& d) { SetNow(d, 2024, 1, 6, 12, 0); }, "Saturday"},
        ItemCase{"ShortWeekday", 'S', [](InlineDoor& d) { SetNow(d, 2024, 1, 3, 12, 0); }, "Wed"},
        ItemCase{"UserRecords", 'H',
                 [](InlineDoor& d) { d.dir.Write("RA/MSGBASE/USERS.BBS", std::string(3 * 1016 + 100, 'u')); }, "3"},
        ItemCase{"UsersEmpty", 'H', [](InlineDoor& d) { d.dir.Write("RA/MSGBASE/USERS.BBS", ""); }, "0"},
        ItemCase{"UsersMissing", 'H', nullptr, "0"},
        ItemCase{"TimeOfDay", 'I', [](InlineDoor& d) { SetNow(d, 2024, 1, 1, 9, 5); }, "09:05"},
        ItemCase{"TodayInCallersFormat", 'J',
                 [](InlineDoor& d) { SetNow(d, 2024, 3, 7, 9, 5); }, "07-03-24 ",
                 Record(exitinfo::user::dateFormat, 1)},
        ItemCase{"TodayWithMonthName", 'J',
                 [](InlineDoor& d) { SetNow(d, 2024, 3, 7, 9, 5); }, "07-Mar-24",
                 Record(exitinfo::user::dateFormat, 4)},
        ItemCase{"ElapsedNegative", 'M', nullptr, "-5", Record(exitinfo::user::elapsed, -5)},
        ItemCase{"Elapsed", 'M', nullptr, "17", Record(exitinfo::user::elapsed, 17)},
        ItemCase{"N", 'N', nullptr, "00"},
        ItemCase{"P", 'P', nullptr, "00"},
        ItemCase{"TimeLimit", 'O', nullptr, "45", Record(exitinfo::timeLimit, 45)},
        ItemCase{"BaudRate", 'R', nullptr, "38400", Record(exitinfo::baudRate, 38400)},
        ItemCase{"EventStart", 'V', nullptr, "01:30", Record(exitinfo::eventStartTime, "01:30")},
        ItemCase{"NodeThree", 'W', nullptr, "03", OnNode(3)},
        ItemCase{"NodeTwelve", 'W', nullptr, "12", OnNode(12)},
        ItemCase{"NodeOfThreeDigits", 'w', nullptr, "123", OnNode(123)},
        ItemCase{"NoItem", 'Z', nullptr, ""},
        ItemCase{"NoItemDigit", '7', nullptr, ""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(InlineTest, MsgInfoThatCannotBeReadIsARunTimeError) {
  d.dir.Write("RA/MSGBASE/MSGINFO.BBS", "abc");
  try {
    d.Write({"\x0b" "C"});
    FAIL() << "the short file was taken";
  } catch (const DoorEnded& ended) {
    EXPECT_TRUE(ended.isRunTimeError);
    EXPECT_EQ(ended.exitCode, 100);
  }
}

// The watch then finds the carrier gone and ends the door.
TEST_F(InlineTest, HangUpLowersDtrOnARemoteCall) {
  EXPECT_THROW(d.Write({"a\x0bXb"}), DoorEnded);
  EXPECT_FALSE(d.vp.link().Carrier());
  const auto& log = d.vp.link().Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "dtr 0"), log.end());
}

TEST(InlineLocalCallTest, HangUpDoesNothingInLocalMode) {
  InlineDoor d(InlineDoor::Options().LocalCall());
  d.Write({"\x0bX"});
  const auto& log = d.vp.link().Log();
  EXPECT_EQ(std::find(log.begin(), log.end(), "dtr 0"), log.end());
}

TEST_F(InlineTest, ClearToEndOfLineItem) {
  d.Write({"abcdef\r"});
  EXPECT_EQ(d.Write({"xy\x0b\\"}), "xy\x1b[K");
  EXPECT_EQ(d.RowTrimmed(1), "xy");
}

TEST_F(InlineTest, TextNumberItemShowsTheLanguageText) {
  EXPECT_EQ(d.Write({"<\x0b]117>"}), "<ON >");
  EXPECT_EQ(d.Write({"<\x0b]", "11", "8>"}), "<OFF>") << "split across writes";
  EXPECT_EQ(d.Write({"<\x0b]abc>"}), "<>") << "digits that are no number give text 0, which is empty";
  EXPECT_FALSE(door.road.expander.state().textNumberCollect.open);
}

// Two hexadecimal digits set the local colour for every caller; callers with
// colours are told.
struct ColourItemCase {
  Emulation emulation;
  std::string sent;
};
void PrintTo(const ColourItemCase& c, std::ostream* os) { *os << EmulationName(c.emulation); }

class ColourItemTest : public ::testing::TestWithParam<ColourItemCase> {};

TEST_P(ColourItemTest, YellowOnBlue) {
  InlineDoor d(GetParam().emulation);
  EXPECT_EQ(d.Write({"\x0b[", "1", "e", "x"}), GetParam().sent + "x");
  EXPECT_EQ(d.textAttr(), 0x1E);
  EXPECT_FALSE(d.door.road.expander.state().colourCollect.open);
}

INSTANTIATE_TEST_SUITE_P(Callers, ColourItemTest,
                         ::testing::Values(ColourItemCase{Emulation::Plain, ""},
                                           ColourItemCase{Emulation::Ansi, "\x1b[1;33;44m"},
                                           ColourItemCase{Emulation::Avatar, "\x16\x01\x1e"}),
                         [](const auto& rowInfo) { return std::string(EmulationName(rowInfo.param.emulation)); });

TEST_F(InlineTest, FileItemShowsTheNamedFile) {
  d.dir.Write("NODE1/NOTE.TXT", "the note");
  EXPECT_EQ(d.Write({"[\x0b!note.t", "xt|]"}), "[the note]");
  EXPECT_FALSE(door.road.expander.state().fileNameCollect.open);
  EXPECT_FALSE(door.display.displayActive);
}

TEST_F(InlineTest, FileItemForAMissingFileShowsNothing) {
  EXPECT_EQ(d.Write({"[\x0b!nothing.here|]"}), "[]");
}

TEST_F(InlineTest, FileNameLongerThan80CharactersIsCut) {
  const std::string name(80, 'n');
  d.dir.Write("NODE1/" + name, "cut name");
  EXPECT_EQ(d.Write({"\x0b!" + name + "zzz|"}), "cut name");
}

}  // namespace
}  // namespace inline_test
