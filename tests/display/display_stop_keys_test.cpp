// Ending a display: stop keys pressed during it, other keys dropped, the key
// typed when there are no stop keys, and nested displays started by an
// inline code, which leave the outer display's stop keys and state alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "control/key_buffers.h"
#include "display_fixture.h"

namespace display_test {
namespace {

std::string LongText() {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// The caller types `keys` once the line has been looked at `afterPolls` times.
void TypeAfterPolls(DisplayDoor& d, int afterPolls, std::string keys) {
  auto polls = std::make_shared<int>(0);
  d.vp.link().SetPollHook([&d, polls, afterPolls, keys] {
    if (++*polls == afterPolls) d.vp.link().QueueInput(keys);
  });
}

TEST_F(DisplayTest, StopKeyEndsTheDisplayWithThatKey) {
  d.dir.Write("PROG/LONG.ASC", LongText());
  // A few polls a 128-character chunk: the key comes in a few hundred characters into the file.
  TypeAfterPolls(d, 10, "s");
  EXPECT_EQ(d.Show("long", "sS", Paging::None), 's');
  const std::string sent = d.Sent();
  EXPECT_LT(sent.size(), 1000u);
  EXPECT_EQ(sent, LongText().substr(0, sent.size())) << "what was shown came in order";
  EXPECT_EQ(StopKeys(door), Text());
  EXPECT_FALSE(door.display.displayActive);
  EXPECT_FALSE(KeysWaiting(door.keys)) << "the stop key was taken";
  const auto& log = d.vp.link().Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "purge"), log.end()) << "what the line still held was dropped";
}

// The key typed after the stop key came too late to count: the stop key
// is the result, whether the two came in one read of the line or in two.
TEST_F(DisplayTest, AKeyTypedAfterTheStopKeyLeavesTheStopKeyTheResult) {
  d.dir.Write("PROG/LONG.ASC", LongText());
  TypeAfterPolls(d, 10, "sx");
  EXPECT_EQ(d.Show("long", "sS", Paging::None), 's');
  EXPECT_LT(d.Sent().size(), 1000u);
}

TEST_F(DisplayTest, AKeyTypedWhileTheStopKeyIsTakenLeavesTheStopKeyTheResult) {
  d.dir.Write("PROG/X.ASC", "text");
  d.vp.link().QueueInput("Sx");
  EXPECT_EQ(d.Show("x", "sS", Paging::None), 'S');
}

TEST_F(DisplayTest, StopKeyTypedBeforeTheDisplayShowsNothing) {
  d.dir.Write("PROG/X.ASC", "text");
  d.vp.link().QueueInput("S");
  EXPECT_EQ(d.Show("x", "sS", Paging::None), 'S');
  EXPECT_EQ(d.Sent(), "");
}

TEST_F(DisplayTest, OtherKeysAreDroppedDuringAStoppableDisplay) {
  d.dir.Write("PROG/LONG.ASC", LongText());
  TypeAfterPolls(d, 40, "x");
  EXPECT_EQ(d.Show("long", "sS", Paging::None), kDisplayShown);
  EXPECT_EQ(d.Sent(), LongText());
  EXPECT_FALSE(KeysWaiting(door.keys));
}

TEST_F(DisplayTest, WithoutStopKeysTheKeyTypedEndsTheDisplayAfterTheWholeFile) {
  d.dir.Write("PROG/LONG.ASC", LongText());
  TypeAfterPolls(d, 5, "k");
  EXPECT_EQ(d.Show("long"), 'k');
  EXPECT_EQ(d.Sent(), LongText());
  EXPECT_FALSE(KeysWaiting(door.keys));
}

TEST_F(DisplayTest, KeysLeftAfterTheDisplayAreFlushed) {
  d.dir.Write("PROG/X.ASC", "text");
  d.vp.link().QueueInput("k1");
  EXPECT_EQ(d.Show("x"), 'k');
  EXPECT_FALSE(KeysWaiting(door.keys));
  EXPECT_EQ(d.vp.link().InputWaiting(), 0u);
}

// The state the door is in each time the line is polled while the outer
// display's text after the nested one goes out.
struct SeenState {
  Text stopKeys;
  bool displayActive;
};

TEST_F(DisplayTest, NestedDisplayLeavesTheOuterOneAlone) {
  d.dir.Write("PROG/OUTER.ASC", "A\x0b!inner.txt|B");
  d.dir.Write("NODE1/INNER.TXT", "inner");
  std::vector<SeenState> seen;
  d.vp.link().SetPollHook([&] {
    if (d.vp.link().Unflushed().find('B') != std::string::npos) {
      seen.push_back({StopKeys(door), door.display.displayActive});
    }
  });
  EXPECT_EQ(d.Show("outer", "sS", Paging::ByPage), kDisplayShown);
  EXPECT_EQ(d.Sent(), "AinnerB");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().stopKeys, Text("sS"));
  EXPECT_TRUE(seen.front().displayActive);
  EXPECT_FALSE(door.display.displayActive);
  EXPECT_EQ(StopKeys(door), Text());
}

TEST_F(ThreeLineScreenTest, NestedDisplayPagesWithTheOuterOnesPaging) {
  d.dir.Write("PROG/OUTER.ASC", "\x0b!inner.txt|end");
  d.dir.Write("NODE1/INNER.TXT", "1\r\n2\r\n3\r\n");
  d.vp.console().QueueKeys("\r");
  d.Show("outer", "", Paging::ByPage);
  EXPECT_NE(d.Sent().find("Continue?"), std::string::npos) << "the nested display paged";
  EXPECT_EQ(door.display.displayPaging, Paging::ByPage);
}

TEST_F(ThreeLineScreenTest, NestedDisplayInAnUnpagedOneDoesNotPage) {
  d.dir.Write("PROG/OUTER.ASC", "\x0b!inner.txt|end");
  d.dir.Write("NODE1/INNER.TXT", "1\r\n2\r\n3\r\n4\r\n");
  EXPECT_EQ(d.Show("outer", "", Paging::None), kDisplayShown);
  EXPECT_EQ(d.Sent(), "1\r\n2\r\n3\r\n4\r\nend");
}

TEST_F(DisplayTest, NestedDisplayOfAMissingFileKeepsTheOuterGoing) {
  d.dir.Write("PROG/OUTER.ASC", "A\x0b!nothing.txt|B");
  EXPECT_EQ(d.Show("outer", "sS", Paging::ByPage), kDisplayShown);
  EXPECT_EQ(d.Sent(), "AB");
  EXPECT_FALSE(door.display.displayActive);
}

}  // namespace
}  // namespace display_test

namespace display_test {
namespace {

// A display file that names itself, or two that name each other: the
// displays nest to a fixed depth and the one beyond it is skipped, once
// logged, so the call goes on.
struct LoopingDisplays {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // path, text
  std::string expected;
};

class DisplayNestingTest : public ::testing::TestWithParam<LoopingDisplays> {};

TEST_P(DisplayNestingTest, NestsToAFixedDepthAndGoesOn) {
  DisplayDoor d(DisplayCall().LogFile("RA/RA.LOG"));
  for (const auto& [path, text] : GetParam().files) d.dir.Write(path, text);
  EXPECT_EQ(d.Show("self", "sS", Paging::None), kDisplayShown);
  EXPECT_EQ(d.Sent(), GetParam().expected);
  EXPECT_FALSE(d.door.display.displayActive);
  EXPECT_EQ(d.door.display.displayDepth, 0);
  const std::string log = d.dir.Read("RA/RA.LOG");
  const std::string line = "Display files nested too deep, not shown: ";
  ASSERT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line)) << "logged once";
  // The next display of the call nests as deep again.
  EXPECT_EQ(d.Show("self", "sS", Paging::None), kDisplayShown);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, DisplayNestingTest,
    ::testing::Values(
        // Eight displays deep: seven nested inside the outermost.
        LoopingDisplays{"ShowsItself", {{"NODE1/SELF.ASC", "<\x0b!self.asc|>"}}, "<<<<<<<<>>>>>>>>"},
        LoopingDisplays{"ShowsItselfTwice",
                        {{"NODE1/SELF.ASC", "\x0b!self.asc|\x0b!self.asc|."}},
                        std::string(255, '.')},
        LoopingDisplays{"TwoShowEachOther",
                        {{"NODE1/SELF.ASC", "a\x0b!other.asc|"}, {"NODE1/OTHER.ASC", "b\x0b!self.asc|"}},
                        "abababab"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace display_test
