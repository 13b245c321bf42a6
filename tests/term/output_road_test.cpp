// The output road's runs: what reaches the local screen and the caller's
// line, call by call, for text that no stage acts on and for text with a
// sequence or a code in it. Columns and rows in the logs count from 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/door_output.h"
#include "term/output_road.h"
#include "term/recording_sinks.h"

namespace {

using namespace output_test;
using Lines = std::vector<std::string>;

struct RoadCase {
  const char* name;
  Emulation emulation;
  std::string text;  // one write statement
  Lines screen;      // the local screen's calls
  Lines line;        // the caller's line's calls
};
void PrintTo(const RoadCase& c, std::ostream* os) { *os << c.name; }

class OutputRoadRunsTest : public ::testing::TestWithParam<RoadCase> {};

TEST_P(OutputRoadRunsTest, EachStageGetsWholeRuns) {
  const RoadCase& c = GetParam();
  RecordingDoor d(StartedDoorBuilder().Emulation(c.emulation).Node(3));
  d.console.log.clear();
  DoorWrite(d.door, c.text);
  EXPECT_EQ(d.console.log, c.screen);
  EXPECT_EQ(d.link.log, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OutputRoadRunsTest,
    ::testing::Values(
        RoadCase{"PlainText", Emulation::Ansi, "Hello, world\r\n", {"write Hello, world\\x0D\\x0A"},
                 {"send Hello, world\\x0D\\x0A"}},
        // The expander has nothing to do with ANSI: the caller gets one run,
        // the mirror shows the text on each side of the sequence as one.
        RoadCase{"AnsiColourInsideARun", Emulation::Ansi, "ab\x1b[1;31mcd",
                 {"write ab", "attr 0F", "attr 0C", "write cd"}, {"send ab\\x1B[1;31mcd"}},
        // A code ends the run before it; its colour goes to the caller in
        // the caller's own form, then the rest is a run again.
        RoadCase{"BackquoteCodeBetweenRuns", Emulation::Ansi, "ab`F14:cd", {"write ab", "attr 0E", "write cd"},
                 {"send ab", "send \\x1B[1;33m", "send cd"}},
        // What came before a code goes out before its action can reach the
        // line; what follows it goes with the rest of the chunk.
        RoadCase{"SystemItemExpanded", Emulation::Plain, "node \x0bW.", {"write node ", "write 03", "write ."},
                 {"send node ", "send 03."}},
        // An AVATAR sequence is carried out on its own and goes to the
        // caller as it came, in the chunk's one send.
        RoadCase{"AvatarSequenceBetweenRuns", Emulation::Avatar, "ab\x16\x08\x05\x0a" "cd",
                 {"write ab", "goto 10,5", "write cd"}, {"send ab\\x16\\x08\\x05\\x0Acd"}},
        // The pattern is written as a statement of its own: one run.
        RoadCase{"PatternRepeatIsOneRun", Emulation::Avatar, "\x16\x19\x02" "ab\x03", {"write ababab"},
                 {"send ababab"}}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// One call along the road takes the runs and whole AVATAR sequences that
// follow one another, and stops before the first byte that needs the
// expander or starts a sequence not all here; such a byte is taken alone.
struct TakeCase {
  const char* name;
  std::string text;
  std::size_t taken;  // by the first call
};
void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

class OutputRoadTakeTest : public ::testing::TestWithParam<TakeCase> {};

TEST_P(OutputRoadTakeTest, TakesWhatNeedsNoLookBetween) {
  const TakeCase& c = GetParam();
  RecordingDoor d(StartedDoorBuilder().Emulation(Emulation::Avatar).Node(3));
  EXPECT_EQ(TakeAlongRoad(d.door, c.text), c.taken);
}

INSTANTIATE_TEST_SUITE_P(
    Takes, OutputRoadTakeTest,
    ::testing::Values(
        TakeCase{"PlainRun", "Hello", 5},
        TakeCase{"RunsAndSequencesTogether", "ab\x16\x01\x0e" "cd\x19X\x03" "ef\x16\x07", 14},
        TakeCase{"StopsBeforeACode", "ab\x16\x01\x0e" "cd`F14:ef", 7},
        TakeCase{"StopsBeforeASequenceNotAllHere", "ab\x16\x08\x05", 2},
        TakeCase{"ACodeAlone", "`F14:ef", 1},
        TakeCase{"ASequenceNotAllHereAlone", "\x16\x08\x05", 1},
        // A pattern repeat is written as a statement of its own, never
        // carried out along with the runs.
        TakeCase{"StopsBeforeAPatternRepeat", "ab\x16\x19\x02" "ab\x03", 2}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// Taken in one call, the runs and sequences reach both sides as the chunk's
// write does: the screen's calls in order, the caller's bytes in one send.
TEST(OutputRoadOneTakeTest, ShowsAndGathersAsTheWriteDoes) {
  RecordingDoor d(StartedDoorBuilder().Emulation(Emulation::Avatar).Node(3));
  d.console.log.clear();
  const std::string text = "ab\x16\x08\x05\x0a" "cd";
  ASSERT_EQ(TakeAlongRoad(d.door, text), text.size());
  EXPECT_EQ(d.console.log, (Lines{"write ab", "goto 10,5", "write cd"}));
  EXPECT_TRUE(d.link.log.empty()) << "gathered for the chunk's one send";
  SendGathered(d.door);
  EXPECT_EQ(d.link.log, (Lines{"send ab\\x16\\x08\\x05\\x0Acd"}));
}

}  // namespace
