// The single control-character codes through the output device, the command
// code with the configuration allowing and forbidding it, and another node's
// message, which may neither run a command nor show a file.
#include <gtest/gtest.h>

#include "ansi_reading.h"
#include "control/key_input.h"
#include "inline_fixture.h"
#include "term/inline_codes.h"

namespace inline_test {
namespace {

TEST_F(InlineTest, WaitForEnterTakesKeysUntilEnter) {
  d.vp.link().QueueInput("xy\rz");
  EXPECT_EQ(d.Write({"a\x01" "b"}), "ab");
  // Keys up to Enter were taken, the rest stays.
  EXPECT_EQ(GetKey(door), 'z');
  EXPECT_FALSE(PollKeys(door));
}

TEST_F(InlineTest, NoFieldAfter06hShowsNothingAndTakesBoth) {
  EXPECT_EQ(d.Write({"a\x06", "7b"}), "ab");
  EXPECT_FALSE(door.road.expander.state().userCodePending);
}

TEST_F(InlineTest, BellRingsOnlyForTheCaller) {
  EXPECT_EQ(d.Write({"a\x07" "b"}), "a\x07" "b");
  EXPECT_EQ(d.vp.console().Bells(), 0);
  EXPECT_EQ(d.RowTrimmed(1), "ab");
}

// In the output and where the expander is fed directly (the centring
// measurement) alike.
TEST(InlineFormFeedTest, FormFeedClearsTheScreen) {
  InlineDoor d(InlineDoor::Options().ClearScreens());
  Door& door = d.door;
  d.Write({"old"});
  d.Write({"\x0cnew"});
  EXPECT_EQ(d.RowTrimmed(1), "new");
  d.Write({"\r\nold"});
  EXPECT_EQ(ExpandCode(door, '\x0c'), Text());
  EXPECT_NE(d.Sent().find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(d.RowTrimmed(1), "");
  EXPECT_EQ(d.RowTrimmed(2), "");
}

TEST_F(InlineTest, PauseCodeWaitsASecond) {
  const std::int32_t before = d.vp.clock().Ticks();
  EXPECT_EQ(d.Write({"a\x17" "b"}), "ab");
  const std::int32_t waited = d.vp.clock().Ticks() - before;
  EXPECT_GE(waited, 18);
  EXPECT_LE(waited, 22);
}

TEST_F(InlineTest, EndOfFileMarkShowsNothing) { EXPECT_EQ(d.Write({"a\x1a" "b"}), "ab"); }

TEST_F(InlineTest, OtherControlCharactersPassThrough) {
  EXPECT_EQ(d.Write({"a\x02\x1b[K\x7f\xff"}), "a\x02\x1b[K\x7f\xff");
}

// Whether the BBS's configuration lets a text run a command.
StartedDoorBuilder CommandsAllowed(bool allowed) {
  return InlineDoor::Options().Configuration(
      [allowed](ConfigImage& c) { c.set(config::inlineCommandsAllowed, allowed); });
}

TEST(InlineForbiddenCommandTest, CommandCodeForbiddenShowsTheCommandAsText) {
  InlineDoor d(CommandsAllowed(false));
  Door& door = d.door;
  EXPECT_EQ(d.Write({"\x18" "prog a|"}), "prog a|");
  EXPECT_TRUE(d.vp.process().runs().empty());
  EXPECT_FALSE(door.road.expander.state().commandCollect.open);
}

// A door set up far enough for an external program: the caller's record on
// disk to hand over and read back.
class InlineCommandTest : public InlineTest {
 protected:
  explicit InlineCommandTest(const StartedDoorBuilder& options = CommandsAllowed(true)) : InlineTest(options) {
    door.call.bbsKind = BbsKind::RemoteAccess;
    door.call.exitInfoLoaded = true;
    door.call.exitInfoPath = Text(d.dir / "NODE1/EXITINFO.BBS");
    door.call.startDirPlain = Text(d.dir / "NODE1");
    d.dir.Write("NODE1/EXITINFO.BBS", std::string(ExitInfoRecord::kSize, '\0'));
  }
};

TEST_F(InlineCommandTest, RunsTheCommandAndPutsTheLocalScreenBack) {
  d.Write({"before"});
  const Screen shown = d.screen();
  EXPECT_EQ(d.Write({"\x18" "prog ", "one two|"}), "");
  ASSERT_EQ(d.vp.process().runs().size(), 1u);
  EXPECT_EQ(d.vp.process().runs()[0], (std::vector<std::string>{"prog", "one", "two"}));
  EXPECT_EQ(d.screen(), shown);
  EXPECT_EQ(d.Write({"after"}), "after");
  EXPECT_EQ(d.RowTrimmed(1), "beforeafter");
}

TEST_F(InlineCommandTest, CommandLongerThan80CharactersIsCut) {
  const std::string word(78, 'w');
  d.Write({"\x18" "p " + word + "zzzz|"});
  ASSERT_EQ(d.vp.process().runs().size(), 1u);
  EXPECT_EQ(d.vp.process().runs()[0], (std::vector<std::string>{"p", word}));
}

// Another node's message shows colours and moves, but its command and file
// codes do nothing; its text comes out as written.
TEST_F(InlineCommandTest, AnotherNodesMessageRunsNoCommand) {
  {
    const ForeignTextScope foreign(door);
    EXPECT_EQ(d.Write({"\x18" "prog x|"}), "prog x|");
  }
  EXPECT_TRUE(d.vp.process().runs().empty());
  EXPECT_FALSE(door.road.expander.state().foreignText);
}

TEST_F(InlineCommandTest, AnotherNodesMessageShowsNoFile) {
  d.dir.Write("NODE1/SECRET.TXT", "secret");
  {
    const ForeignTextScope foreign(door);
    EXPECT_EQ(d.Write({"\x0b!secret.txt|"}), "secret.txt|");
  }
  EXPECT_EQ(d.Write({"\x0b!secret.txt|"}), "secret") << "this node's own text still may";
}

class NodeFourCommandTest : public InlineCommandTest {
 protected:
  NodeFourCommandTest() : InlineCommandTest(CommandsAllowed(true).Node(4)) {}
};

TEST_F(NodeFourCommandTest, AnotherNodesMessageKeepsItsOtherCodes) {
  const ForeignTextScope foreign(door);
  EXPECT_EQ(d.Write({"`F14:hi \x0bW"}), "\x1b[1;33mhi 04");
  EXPECT_EQ(d.Write({"\x0b[1F"}), "\x1b[37;44m");
  // Yellow, then white on blue, as a terminal reads them.
  EXPECT_EQ(output_test::ReadAnsi("\x1b[1;33m").attr, 0x0E);
  EXPECT_EQ(output_test::ReadAnsi("\x1b[1;33m\x1b[37;44m").attr, 0x1F);
}

// A command this node's own text left open is neither filled nor run by a
// message shown meanwhile; it goes on once the message is over.
TEST_F(InlineCommandTest, AnotherNodesMessageCannotCompleteAnOpenCommand) {
  d.Write({"\x18" "prog"});
  {
    const ForeignTextScope foreign(door);
    EXPECT_EQ(d.Write({" evil|"}), " evil|");
  }
  EXPECT_TRUE(d.vp.process().runs().empty());
  d.Write({" own|"});
  ASSERT_EQ(d.vp.process().runs().size(), 1u);
  EXPECT_EQ(d.vp.process().runs()[0], (std::vector<std::string>{"prog", "own"}));
}

TEST_F(InlineTest, ForeignTextScopesNest) {
  {
    const ForeignTextScope outer(door);
    { const ForeignTextScope inner(door); }
    EXPECT_TRUE(door.road.expander.state().foreignText);
  }
  EXPECT_FALSE(door.road.expander.state().foreignText);
}

}  // namespace
}  // namespace inline_test
