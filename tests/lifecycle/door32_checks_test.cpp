// The sysop's warnings about a DOOR32.SYS that does not fit the call: the
// socket a BBS probably meant when it wrote comm type 0, and more minutes
// left than a day has; each logged once, the call going on as the file says.
#include <gtest/gtest.h>

#include "lifecycle/door.h"
#include "lifecycle/door32_checks.h"
#include "lifecycle/door32_fixture.h"
#include "lifecycle/start_door.h"

namespace door32_test {
namespace {

using door_test::DoorFixture;

// The checks take descriptor facts as plain values, so the tables below can pair a state of
// standard input with a state of the handle without opening a real descriptor.
constexpr DescriptorFacts kAtEnd{.open = true, .inputAtEnd = true};
constexpr DescriptorFacts kLiveInput{.open = true};
constexpr DescriptorFacts kTerminal{.open = true, .terminal = true};
constexpr DescriptorFacts kSocket{.open = true, .connectedSocket = true};
constexpr DescriptorFacts kClosed{};

struct SocketRow {
  const char* name;
  std::string commType, handle;
  DescriptorFacts standardInput, handleFacts;
  bool warned;
};
// googletest finds this overload by argument-dependent lookup and shows a failing row by its name
// instead of dumping its bytes.
void PrintTo(const SocketRow& c, std::ostream* os) { *os << c.name; }

Door32Call CallOf(const std::string& commType, const std::string& handle) {
  return ParseDoor32({Text(commType), Text(handle), "38400", "WWIV", "1", "Joe Caller", "Joe"});
}

class MisnamedSocket : public ::testing::TestWithParam<SocketRow> {};

TEST_P(MisnamedSocket, IsNamedOnlyWhenEverySignPointsToIt) {
  const SocketRow& row = GetParam();
  const auto warning = MisnamedSocketWarning(CallOf(row.commType, row.handle), row.standardInput, row.handleFacts);
  // Stops a row with the wrong verdict here, so the text is compared just when a warning was both
  // expected and given.
  ASSERT_EQ(warning.has_value(), row.warned);
  if (warning) {
    // The message shows the parsed number: std::stoi skips the leading blank and stops at the
    // trailing one, so " 12 " gives "12". This must stay inside the branch, because std::stoi
    // throws on handles such as "seven" and "99999999999" from the rows without a warning.
    const std::string fd = std::to_string(std::stoi(row.handle));
    EXPECT_EQ(*warning,
              "DOOR32.SYS names a local call (comm type 0) on standard input, which gives end of input at once, "
              "but descriptor " + fd + " of line 2 is a connected socket: the BBS probably meant --socket " + fd);
  }
}

// The first two rows warn. Each later row changes one thing from the first row (comm type, input,
// handle facts or handle) and must silence the warning. The rows with an unusable handle still
// pass kSocket, so the number alone has to stop it.
INSTANTIATE_TEST_SUITE_P(
    Door32, MisnamedSocket,
    ::testing::Values(SocketRow{"LocalCallOnAnEndedInputWithASocket", "0", "7", kAtEnd, kSocket, true},
                      SocketRow{"BlanksAroundTheNumbers", " 0 ", " 12 ", kAtEnd, kSocket, true},
                      SocketRow{"TelnetCommTypeUsesTheSocketAlready", "2", "7", kAtEnd, kSocket, false},
                      SocketRow{"NoCommTypeIsNotALocalCall", "", "7", kAtEnd, kSocket, false},
                      SocketRow{"InputStillOpen", "0", "7", kLiveInput, kSocket, false},
                      SocketRow{"InputATerminal", "0", "7", kTerminal, kSocket, false},
                      SocketRow{"HandleNoSocket", "0", "7", kAtEnd, kLiveInput, false},
                      SocketRow{"HandleClosed", "0", "7", kAtEnd, kClosed, false},
                      SocketRow{"NoHandle", "0", "-1", kAtEnd, kSocket, false},
                      SocketRow{"GarbledHandle", "0", "seven", kAtEnd, kSocket, false},
                      SocketRow{"HandleBeyondDescriptors", "0", "99999999999", kAtEnd, kSocket, false},
                      SocketRow{"HandleIsStandardInputItself", "0", "0", kAtEnd, kSocket, false}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

struct MinutesRow {
  const char* name;
  std::string given;
  const char* note;  // "" for none
};
void PrintTo(const MinutesRow& c, std::ostream* os) { *os << c.name; }

class MinutesBeyondADay : public ::testing::TestWithParam<MinutesRow> {};

TEST_P(MinutesBeyondADay, AreNotedWithTheNumberAsGiven) {
  const MinutesRow& row = GetParam();
  Door32Call call;
  // The number and its text travel separately: the parsed value decides whether there is a note,
  // the text is what the note shows. That is how twenty nines, too long for a 64-bit integer,
  // still appear whole.
  call.minutesLeft = ParseDoor32Number(Text(row.given));
  const auto note = MinutesBeyondADayNote(call, Text(row.given));
  EXPECT_EQ(note.value_or(""), row.note);
}

// The limit itself is allowed: 1440 gives no note and 1441 does. A value that does not parse, or
// is negative, gives none either.
INSTANTIATE_TEST_SUITE_P(
    Door32, MinutesBeyondADay,
    ::testing::Values(
        MinutesRow{"AnHour", "60", ""}, MinutesRow{"ADayExactly", "1440", ""},
        MinutesRow{"AMinuteMore", "1441", "DOOR32.SYS gives 1441 minutes left, more than the 1440 a day has: "
                                          "the call has 1440"},
        MinutesRow{"AnHourInSeconds", " 3600 ", "DOOR32.SYS gives 3600 minutes left, more than the 1440 a day has: "
                                                "the call has 1440"},
        MinutesRow{"TooLongToCountIsShownWhole", "99999999999999999999",
                   "DOOR32.SYS gives 99999999999999999999 minutes left, more than the 1440 a day has: the call has "
                   "1440"},
        MinutesRow{"Garbled", "lots", ""}, MinutesRow{"Negative", "-5000", ""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// The whole start-up, with the platform's line and descriptors as a BBS
// leaves them that hands its doors the caller's socket on descriptor 7 and
// standard input at its end.
class Door32ChecksAtStart : public DoorFixture {
 protected:
  // Runs after the members below are built, so the virtual process exists, and before Start, so
  // start-up already finds these descriptors.
  Door32ChecksAtStart() {
    offered.vp.process().SetDescriptor(0, kAtEnd);
    offered.vp.process().SetDescriptor(7, kSocket);
  }
  int Start(const Door32File& file) {
    inst.dir.Write("NODE1/DOOR32.SYS", file.Text());
    return RunDoor(offeredDoor, [](Door& d) { StartDoor(d); });
  }
  // A log that was not created reads as an empty one, so a test for silence can compare with "".
  std::string Log() const { return inst.dir.Exists("DOOR/KEMO.LOG") ? inst.dir.Read("DOOR/KEMO.LOG") : ""; }
  const std::vector<std::string>& Warnings() { return offered.vp.process().startWarnings(); }

  // Comm type 0 with handle 7, which the constructor made a connected socket, is the case that
  // warns. The node stays at the default 2, hence RA02 in the expected log lines.
  static Door32File Wwiv(std::string minutes = "45") {
    Door32File file;
    file.commType = "0";
    file.handle = "7";
    file.minutesLeft = std::move(minutes);
    return file;
  }

  // Declared before the door that is built with it, so it is constructed first and destroyed last.
  OfferedLink link;
  StartedDoor offered{inst.DoorBuilder().Now(door_test::kCallTime).Link(link)};
  Door& offeredDoor = offered.door;
};

TEST_F(Door32ChecksAtStart, ProbableSocketReachesTheLogAndStandardErrorOnce) {
  ASSERT_EQ(Start(Wwiv()), 0);
  const std::string warning =
      "DOOR32.SYS names a local call (comm type 0) on standard input, which gives end of input at once, but "
      "descriptor 7 of line 2 is a connected socket: the BBS probably meant --socket 7";
  // Comparing the whole log, not searching it, is what proves that the warning was written once.
  EXPECT_EQ(Log(), "> 25-Dec 14:05:09 RA02 " + warning + "\r\n");
  EXPECT_EQ(Warnings(), std::vector<std::string>{warning});
  // Not acted on: the call is on standard input and output, as the file says.
  ASSERT_TRUE(link.offered);
  EXPECT_EQ(link.offered->kind, DropFileLine::Kind::Stdio);
}

TEST_F(Door32ChecksAtStart, NothingWhenTheCommandLineNamesTheLine) {
  // The link now answers that the drop file's line is not used. The file is the same one that
  // warns in the test above, so the silence comes from this flag.
  link.commandLineNamesTheLine = true;
  ASSERT_EQ(Start(Wwiv()), 0);
  EXPECT_EQ(Log(), "");
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(Door32ChecksAtStart, MinutesBeyondADayAreLoggedOnceAndCapped) {
  // Keeps the socket warning, which this file would also earn, out of the log, so the minutes note
  // stands there alone.
  link.commandLineNamesTheLine = true;
  ASSERT_EQ(Start(Wwiv("3600")), 0);
  EXPECT_EQ(Log(), "> 25-Dec 14:05:09 RA02 DOOR32.SYS gives 3600 minutes left, more than the 1440 a day has: the "
                   "call has 1440\r\n");
  // Unlike the socket warning, the minutes note goes to the log and not to the start warnings.
  EXPECT_TRUE(Warnings().empty());
  EXPECT_EQ(offeredDoor.call.exitInfo.get(exitinfo::timeLimit), 1440);
}

}  // namespace
}  // namespace door32_test
