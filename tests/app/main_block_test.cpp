// The listings door's main block on a complete installation: the entry log
// line, the hooks and flags it leaves for the listings screens, the listings
// screens it ends in, and the orderly end through the exit handler.
#include <gtest/gtest.h>

#include <regex>

#include "lifecycle/door.h"
#include "app/main_block.h"
#include "control/application_settings.h"
#include "lifecycle/door_fixture.h"
#include "lifecycle/start_door.h"
#include "lifecycle/sysop_quit.h"

namespace door_test {
namespace {

const std::string kEntryLine = "> 25-Dec 14:05:09 RA01 User Enters vOSK's Tv-Vantor\r\n";
const std::string kTimeOfWriting("\x05" "14:05");

// A remote caller on the listing; once the entry is logged, the BBS asks the
// door to stop (the listings screens wait for keys for ever otherwise).
class MainBlockTest : public DoorFixture {
 protected:
  void SetUp() override {
    inst.exitInfo.set(exitinfo::baudRate, 19200);
    inst.WriteAll();
    for (const char* name : {"TvProg.Dat", "Tvchan.Dat", "TvTime.Dat", "TvDay.Dat"}) {
      inst.dir.Write(std::string("DOOR/") + name);
    }
    vp.link().SetPollHook([this] {
      if (inst.Log().find("User Enters") != std::string::npos) vp.process().SetTerminationRequested(true);
    });
  }
  std::string WrittenBack() { return inst.dir.Read("NODE1/EXITINFO.BBS"); }
};

TEST_F(MainBlockTest, LogsEntryRunsTheListingAndEndsInOrder) {
  EXPECT_EQ(Run(MainBlock), 0);
  EXPECT_EQ(inst.Log(), kEntryLine);
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(WrittenBack().substr(1307, 6), kTimeOfWriting);
  // The listings door runs on page 10, and that page goes back to the BBS.
  EXPECT_EQ(WrittenBack()[2263], '\x0a');
  EXPECT_FALSE(inst.dir.Exists("RA/SEMA/UserDoes.1"));
  EXPECT_EQ(vp.link().Log().back(), "deinit");
}

TEST_F(MainBlockTest, HotKeysOffArrowsEmptyStatusFrozen) {
  EXPECT_EQ(Run(MainBlock), 0);
  EXPECT_FALSE(HotKeysEnabled(door));
  EXPECT_TRUE(StatusLineFrozen(door));
  for (int arrow : {72, 75, 77, 80}) EXPECT_EQ(KeyHook(door, static_cast<std::uint8_t>(arrow)), kNoHook) << arrow;
  EXPECT_EQ(KeyHook(door, 31), Hook{SysopQuitHook});
}

// The same settings as the sysop meets them: while the listings run, Alt-S
// quits nothing and F1 leaves the status line on page 10, which is the page
// that goes back to the BBS.
TEST_F(MainBlockTest, SysopsQuitAndPageKeysDoNothingWhileTheListingsRun) {
  bool pressed = false;
  vp.link().SetPollHook([this, &pressed] {
    if (inst.Log().find("User Enters") == std::string::npos) return;
    if (!pressed) {
      vp.console().QueueKeys(std::string("\0\x1f\0\x3b", 4));  // Alt-S, F1
      pressed = true;
    } else if (!vp.console().KeyPressed()) {
      vp.process().SetTerminationRequested(true);
    }
  });
  EXPECT_EQ(Run(MainBlock), 0);
  ASSERT_TRUE(pressed);
  EXPECT_FALSE(vp.console().KeyPressed());
  EXPECT_EQ(DumpScreen(vp.console().screen()).find("Quit By Your Sysop"), std::string::npos);
  EXPECT_EQ(WrittenBack()[2263], '\x0a');
}

TEST_F(MainBlockTest, LogGoesToTheNodeOfTheCallersUserOnRecord) {
  inst.WriteUserOn({Installation::UserOn("Ann Other", 1), Installation::UserOn("Joe Caller", 4)});
  EXPECT_EQ(Run(MainBlock), 0);
  EXPECT_EQ(inst.Log(), "> 25-Dec 14:05:09 RA04 User Enters vOSK's Tv-Vantor\r\n");
}

// The listings files are read from the program directory; one that is
// missing is logged by name after the entry line, and the call goes on with
// that column empty.
TEST_F(MainBlockTest, MissingListingFileIsLoggedAndTheCallGoesOn) {
  std::filesystem::remove(inst.dir / "DOOR/TvProg.Dat");
  EXPECT_EQ(Run(MainBlock), 0);
  const std::string missing = "Listing file missing, shown empty until the next save: " + inst.dir / "DOOR/TvProg.Dat";
  const std::string log = inst.Log();
  ASSERT_EQ(log.rfind(kEntryLine, 0), 0u) << log;
  EXPECT_NE(log.find(missing + "\r\n", kEntryLine.size()), std::string::npos) << log;
  EXPECT_EQ(log.find("Runtime error"), std::string::npos) << log;
  EXPECT_EQ(WrittenBack().substr(1307, 6).substr(0, 1), "\x05");
  EXPECT_FALSE(inst.dir.Exists("RA/SEMA/UserDoes.1"));
}

// Stopped while it started: the door ends before the listings, the record
// still goes back.
TEST_F(MainBlockTest, TerminationDuringStartEndsBeforeTheEntryLine) {
  vp.process().SetTerminationRequested(true);
  EXPECT_EQ(Run(MainBlock), 0);
  EXPECT_EQ(inst.Log(), "");
  EXPECT_EQ(WrittenBack().substr(1307, 6), kTimeOfWriting);
}

TEST_F(MainBlockTest, NoBbsEndsBeforeAnyLogLine) {
  std::filesystem::remove(inst.dir / "RA/CONFIG.RA");
  EXPECT_EQ(Run(MainBlock), 0);
  EXPECT_EQ(Messages(), " \xfe No BBS system detected, halting !\n");
  EXPECT_EQ(inst.Log(), "");
  EXPECT_FALSE(inst.dir.Exists("DOOR/KEMO.LOG"));
}

// The sysop's quit: the parting line on the screen, a second's pause, the
// orderly end with the record written back.
TEST_F(MainBlockTest, SysopQuitShowsItsLinePausesAndEndsInOrder) {
  static std::int32_t ticksBefore;
  inst.exitInfo.set(exitinfo::baudRate, 0);
  inst.WriteExitInfo();
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              ticksBefore = d.platform.clock.Ticks();
              SysopQuitHook(d);
              ADD_FAILURE() << "SysopQuitHook returned";
            }),
            0);
  // The screen was cleared first, so the line is the top one; the
  // backquote codes colour its parts: the mark light blue, the words white,
  // the colon green and the bracket light green.
  const Screen& screen = vp.console().screen();
  const std::string line = "\xfe This Door Has Been Quit By Your Sysop :)";
  EXPECT_EQ(screen.RowText(0).substr(0, line.size()), line);
  EXPECT_EQ(screen.at(0, 0).attr & 0x0F, 9);
  EXPECT_EQ(screen.at(2, 0).attr & 0x0F, 15);
  EXPECT_EQ(screen.at(static_cast<int>(line.size()) - 2, 0).attr & 0x0F, 2);
  EXPECT_EQ(screen.at(static_cast<int>(line.size()) - 1, 0).attr & 0x0F, 10);
  EXPECT_GE(vp.clock().Ticks() - ticksBefore, 18);  // 1000 ms at 55 ms a tick
  EXPECT_EQ(WrittenBack().substr(1307, 6), kTimeOfWriting);
}

}  // namespace
}  // namespace door_test
