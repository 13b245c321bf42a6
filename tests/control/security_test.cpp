// Security changes: the LIMITS.RA record that applies to a level, the time
// left and download limit it gives, and the sysop's Alt-S prompt (status
// rows count from 0).
#include "control/security.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/status_fixture.h"
#include "lifecycle/door_fixture.h"

namespace control_test {
namespace {

// A LIMITS.RA record whose fields tell it apart: daily time 10 + tag and
// download limit 100 * tag + the speed field's index.
LimitsRecord Limits(std::uint16_t level, std::uint16_t tag) {
  // The 0xEE fill makes bytes that no field sets stand out, so code that reads a wrong offset gets
  // an odd number instead of a harmless zero.
  LimitsRecord r;
  for (std::size_t i = 0; i < r.kSize; ++i) r.bytes()[i] = 0xEE;
  r.set(limits::level, level);
  r.set(limits::dailyTime, static_cast<std::uint16_t>(10 + tag));
  // The twelve limits are 16-bit words at offsets 4, 6, ... 26. With tag 1, the word at offset 14
  // has index 5 and holds 100 * 1 + 5 = 105.
  for (std::size_t field = 0; field < 12; ++field)
    r.set(U16Field{4 + 2 * field}, static_cast<std::uint16_t>(100 * tag + field));
  return r;
}

// Joins the raw records back to back with no header, so the order of the list is the order in the
// file. The tests on duplicate levels depend on that.
std::string FileOf(const std::vector<LimitsRecord>& records) {
  std::string bytes;
  for (const LimitsRecord& r : records) bytes += door_test::Bytes(r.bytes());
  return bytes;
}

// The status call started in NODE at 9600 bps, no minutes used yet, and a
// download limit of 4321 in the caller's record.
StartedDoorBuilder SecurityCall() {
  // With no minutes used, the time left equals the record's daily time. 4321 matches no limit
  // these records can give, so it shows when the field was left alone.
  return StatusCall().StartDir("NODE").Baud(9600).Elapsed(0).CallerRecord(
      [](ExitInfoRecord& x) { x.set(exitinfo::downloadLimit, 4321); });
}

class SecurityTest : public StatusTest {
 protected:
  // The base class builds the call first and LIMITS.RA is written afterwards. A test body may
  // therefore write the file again, or remove it, before it calls ApplySecurity.
  explicit SecurityTest(const StartedDoorBuilder& options = SecurityCall()) : StatusTest(options) {
    // Levels 10, 100 and 200, out of order, with a second record for 100.
    vs.dir.Write("LIMITS.RA", FileOf({Limits(100, 1), Limits(10, 2), Limits(200, 3), Limits(100, 4)}));
  }
  ExitInfoRecord& x() { return door.call.exitInfo; }
  std::uint16_t Security() { return x().get(exitinfo::user::security); }
  std::uint16_t TimeLeft() { return x().get(exitinfo::timeLimit); }
  std::uint16_t DownloadLimit() { return x().get(exitinfo::downloadLimit); }
};

struct LevelCase {
  std::uint16_t level;
  std::uint16_t timeLeft;       // 10 + the tag of the record that applies
  std::uint16_t downloadLimit;  // 100 * tag + 5, the 9600 bps field
};
// GoogleTest finds PrintTo through the argument's namespace, so it has to stay beside its type;
// without it a failure would show the case as raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

class ApplySecurityTest : public SecurityTest, public ::testing::WithParamInterface<LevelCase> {};

// Level 150 could use the records for 10 and 100, and the higher one wins. Of the two records for
// 100 the first counts: tag 1 gives 10 + 1 = 11 minutes and a limit of 105, where tag 4 would give
// 14 and 405.
TEST_P(ApplySecurityTest, TakesTheBestRecordAtOrBelowTheLevel) {
  ApplySecurity(door, GetParam().level);
  EXPECT_EQ(Security(), GetParam().level);
  EXPECT_EQ(TimeLeft(), GetParam().timeLeft);
  EXPECT_EQ(DownloadLimit(), GetParam().downloadLimit);
}

// Levels 5 and 0 lie below the lowest record, 10. The download limit then becomes 0, but the time
// left stops at 1 minute.
INSTANTIATE_TEST_SUITE_P(Levels, ApplySecurityTest,
                         ::testing::Values(LevelCase{150, 11, 105},   // level 100, its first record
                                           LevelCase{100, 11, 105},   // exactly 100
                                           LevelCase{99, 12, 205},    // level 10
                                           LevelCase{200, 13, 305},   // exactly the highest
                                           LevelCase{65535, 13, 305},
                                           LevelCase{5, 1, 0},        // none applies: all zeros
                                           LevelCase{0, 1, 0}));

struct ElapsedCase {
  std::int16_t elapsed;
  std::uint16_t timeLeft;
};
void PrintTo(const ElapsedCase& c, std::ostream* os) { *os << c.elapsed << " minutes used"; }

class TimeLeftTest : public SecurityTest, public ::testing::WithParamInterface<ElapsedCase> {
 protected:
  // The parameter is set before the fixture is constructed, so GetParam() works here. This edit of
  // the record comes on top of the one SecurityCall() makes.
  TimeLeftTest()
      : SecurityTest(SecurityCall().CallerRecord(
            [elapsed = GetParam().elapsed](ExitInfoRecord& x) { x.set(exitinfo::user::elapsed, elapsed); })) {}
};

// 60 - 45 leaves 15, while 60 - 60 and 60 - 75 both come out as 1, the lowest value. The
// difference has to be taken signed: in 16 unsigned bits 60 - 75 would wrap to 65521. A negative
// count adds time, 60 + 5 = 65.
TEST_P(TimeLeftTest, DailyLimitLessTheMinutesUsedToday) {
  LimitsRecord r = Limits(100, 0);
  r.set(limits::dailyTime, 60);
  vs.dir.Write("LIMITS.RA", FileOf({r}));
  ApplySecurity(door, 100);
  EXPECT_EQ(TimeLeft(), GetParam().timeLeft);
}

INSTANTIATE_TEST_SUITE_P(Elapsed, TimeLeftTest,
                         ::testing::Values(ElapsedCase{45, 15}, ElapsedCase{59, 1}, ElapsedCase{60, 1},
                                           ElapsedCase{75, 1}, ElapsedCase{0, 60},
                                           ElapsedCase{-5, 65}));  // minutes given back count

struct SpeedCase {
  std::uint16_t baud;
  // Byte offset, within the LIMITS.RA record, of the limit expected for this speed.
  std::size_t offset;
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.baud << " bps"; }

class DownloadLimitTest : public SecurityTest, public ::testing::WithParamInterface<SpeedCase> {
 protected:
  DownloadLimitTest() : SecurityTest(SecurityCall().Baud(GetParam().baud)) {}
};

TEST_P(DownloadLimitTest, TakesTheFieldOfTheCallersSpeed) {
  ApplySecurity(door, 200);
  // Turns the offset back into the index that Limits() added: offset 14 is field 5, so the record
  // for level 200 (tag 3) gives 305.
  const std::uint16_t field = static_cast<std::uint16_t>((GetParam().offset - 4) / 2);
  EXPECT_EQ(DownloadLimit(), 300 + field);
}

// Speed 0 takes the last field, at offset 26. A speed without a field of its own, such as 2401,
// shares offset 24 with 38400 and is not rounded to its neighbour 2400.
INSTANTIATE_TEST_SUITE_P(Speeds, DownloadLimitTest,
                         ::testing::Values(SpeedCase{0, 26}, SpeedCase{300, 4}, SpeedCase{1200, 6},
                                           SpeedCase{2400, 8}, SpeedCase{4800, 10}, SpeedCase{7200, 12},
                                           SpeedCase{9600, 14}, SpeedCase{12000, 16}, SpeedCase{14400, 18},
                                           SpeedCase{16800, 20}, SpeedCase{19200, 22}, SpeedCase{38400, 24},
                                           SpeedCase{2401, 24}));

// Both directories hold a record for level 100. The one in NODE has tag 7 and gives 17 minutes; 11
// would mean that the other file was used.
TEST_F(SecurityTest, TheStartDirectoryComesFirst) {
  vs.dir.Write("NODE/LIMITS.RA", FileOf({Limits(100, 7)}));
  ApplySecurity(door, 150);
  EXPECT_EQ(TimeLeft(), 17);
}

// A missing file differs from a file in which no record applies: here the time and limit keep
// their old values, there they drop to 1 and 0.
TEST_F(SecurityTest, WithoutLimitsOnlyTheLevelChanges) {
  std::filesystem::remove(vs.dir / "LIMITS.RA");
  ApplySecurity(door, 150);
  EXPECT_EQ(Security(), 150);
  EXPECT_EQ(TimeLeft(), 60);
  EXPECT_EQ(DownloadLimit(), 4321);
}

// The whole first record already fits level 150, yet the 40 stray bytes after it still end the
// door. The search must not stop early at a usable record.
TEST_F(SecurityTest, AFileEndingInsideARecordIsARunTimeError) {
  vs.dir.Write("LIMITS.RA", FileOf({Limits(100, 1)}) + std::string(40, '\0'));
  try {
    ApplySecurity(door, 150);
    FAIL() << "the short record was accepted";
  } catch (const DoorEnded& ended) {
    EXPECT_TRUE(ended.isRunTimeError);
    EXPECT_EQ(ended.exitCode, 100);
  }
}

// The prompt: keys typed at the local keyboard, and the level that results
// (the prompt starts at the caller's level, 100).
struct PromptCase {
  const char* name;
  // A std::string rather than a char pointer, because extended keys begin with a zero byte.
  std::string keys;
  bool applied;
  std::uint16_t level;
};
void PrintTo(const PromptCase& c, std::ostream* os) { *os << c.name; }

class SecurityKeyTest : public SecurityTest, public ::testing::WithParamInterface<PromptCase> {
 protected:
  // No record here gives 42 minutes, so a changed time left proves that the level was applied,
  // even when it is still 100.
  SecurityKeyTest() : SecurityTest(SecurityCall().Security(100).TimeLimit(42)) {}
};

TEST_P(SecurityKeyTest, TypedDigitsGiveTheNewLevel) {
  const PromptCase& c = GetParam();
  vs.console.QueueKeys(c.keys);
  SecurityKey(door);
  EXPECT_EQ(Security(), c.level);
  // Applying a level recomputes the time left from LIMITS.RA.
  EXPECT_EQ(TimeLeft() != 42, c.applied);
  // Nothing may stay queued, or the second byte of an extended key would later be taken for a key
  // of its own.
  EXPECT_FALSE(vs.console.KeyPressed());
}

// A first digit replaces the shown 100, but a first backspace shortens it to 10; further ones give
// 1, 0 and again 0. After 6553 another 6 would make 65536, over the 16-bit limit, so it is
// dropped. The second byte of an extended key counts like a typed key: '3' is a digit and H is
// ignored. "\0" and "3" are separate literals because "\03" would be a single octal escape.
INSTANTIATE_TEST_SUITE_P(
    Keys, SecurityKeyTest,
    ::testing::Values(PromptCase{"FirstDigitReplacesTheLevel", "25\b\r", true, 2},
                      PromptCase{"EnterAtOnceAppliesTheSameLevel", "\r", true, 100},
                      PromptCase{"EscapeAtOnceChangesNothing", "\x1b", false, 100},
                      PromptCase{"EscapeAfterDigitsChangesNothing", "7\x1b", false, 100},
                      PromptCase{"BackspaceFirstShortensTheShownLevel", "\b\r", true, 10},
                      PromptCase{"BackspaceToZero", "\b\b\b\b\r", true, 0},
                      PromptCase{"DigitOverTheLimitIsIgnored", "65536\r", true, 6553},
                      PromptCase{"HighestLevel", "65535\r", true, 65535},
                      PromptCase{"OtherKeysIgnored", "x2 y\r", true, 2},
                      PromptCase{"ExtendedKeyCodeOfADigit", std::string("\0" "3", 2) + "\r", true, 3},
                      PromptCase{"ExtendedKeyOtherCode", std::string("\0H", 2) + "4\r", true, 4}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(SecurityKeyTest, PromptsOnTheStatusRows) {
  // Page 10 leaves the prompt on the screen, where the rows can still be compared after
  // SecurityKey returns.
  ShowStatusPage(door, 10);  // the closing redraw of page 10 writes nothing
  vs.console.QueueKeys("25\r");
  SecurityKey(door);
  EXPECT_EQ(Row(23), RowOf({{0, "Enter new security: 25_"}}));
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(AttrAt(0, 23), kStatusAttr);
  EXPECT_EQ(AttrAt(79, 24), kStatusAttr);
}

// The page number is the same before and after the prompt, so the redraw has to be a forced one.
// The 11 minutes come from the first record for level 100.
TEST_F(SecurityKeyTest, RedrawsThePageInUseAfterwards) {
  Draw(1);
  vs.console.QueueKeys("150\r");
  SecurityKey(door);
  EXPECT_EQ(Row(24).substr(0, 28), "Security: 150   Time: 11 min");
}

// Had the prompt read the caller's side, the level would be 9. Both of the caller's bytes must
// still be waiting.
TEST_F(SecurityKeyTest, ReadsOnlyTheLocalKeyboard) {
  vs.link.QueueInput("9\r");
  vs.console.QueueKeys("\r");
  SecurityKey(door);
  EXPECT_EQ(Security(), 100);
  EXPECT_EQ(vs.link.InputWaiting(), 2u);
}

// The key stays queued, which shows that the call returns before it reads the keyboard.
TEST_F(SecurityKeyTest, DoesNothingWhileTheStatusLineIsFrozen) {
  door.watch.statusFrozen = true;
  vs.console.QueueKeys("5\r");
  SecurityKey(door);
  EXPECT_EQ(Security(), 100);
  EXPECT_TRUE(vs.console.KeyPressed());
}

}  // namespace
}  // namespace control_test
