// The listings door's waits keep the call watched: a lock held by another
// node, a caller who never reads, and the welcome line's steps as the line
// sees them.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/listings_files.h"
#include "listings_fixture.h"
#include "platform/files/linux_files.h"

namespace listings_test {
namespace {

const std::string kTimeOfWriting("\x05" "14:05");

class ListingsWaitTest : public ListingsTest {
 protected:
  std::string WrittenTime() { return inst.dir.Read("NODE1/EXITINFO.BBS").substr(1307, 6); }
};

// What happens to the call while another node holds the listings lock.
struct HeldLockCase {
  const char* name;
  bool hangUp;         // the caller hangs up; otherwise the BBS asks the door to stop
  const char* logged;  // a line the log must hold, or "" for none
};
void PrintTo(const HeldLockCase& c, std::ostream* os) { *os << c.name; }

class HeldLockTest : public ListingsWaitTest, public ::testing::WithParamInterface<HeldLockCase> {};

// The lock is held for good by another open of the lock file (another node
// stuck holding it); after a few tries the call ends, and the door with it
// within a second, the record written back.
TEST_P(HeldLockTest, EndsTheDoorWhileTheLockIsHeld) {
  LinuxFiles otherNode(vp.process());
  std::unique_ptr<FileHandle> held;
  ASSERT_EQ(otherNode.LockExclusive(inst.DoorDir() + "/" + kListingsLockName, held), 0);
  std::int32_t endAsked = 0;
  int polls = 0;
  vp.link().SetPollHook([&] {
    // Well after start-up: the door is trying for the lock by now.
    if (++polls != 40) return;
    endAsked = vp.clock().Ticks();
    if (GetParam().hangUp) {
      vp.link().SetCarrier(false);
    } else {
      vp.process().SetTerminationRequested(true);
    }
  });
  EXPECT_EQ(RunListingsDoor(), 0);
  ASSERT_GT(endAsked, 0) << "the door never waited";
  EXPECT_LE(vp.clock().Ticks() - endAsked, 18) << "more than a second after the call ended";
  EXPECT_EQ(WrittenTime(), kTimeOfWriting);
  if (*GetParam().logged != '\0') {
    EXPECT_EQ(LogCount(GetParam().logged), 1u) << inst.Log();
  }
  EXPECT_EQ(LogCount("Runtime error"), 0u) << inst.Log();
}

INSTANTIATE_TEST_SUITE_P(Endings, HeldLockTest,
                         ::testing::Values(HeldLockCase{"CallerHangsUp", true, "Carrier lost."},
                                           HeldLockCase{"DoorAskedToStop", false, ""}),
                         [](const ::testing::TestParamInfo<HeldLockCase>& rowInfo) { return rowInfo.param.name; });

// A caller confirms an entry while another node holds the listings lock,
// and the call ends (a hang-up during the saving notice or while the door
// waits for the lock, or the BBS asking the door to stop) before the lock is
// free. The entry is the caller's all the same: it is written as soon as the
// other node lets go, within two minutes of a hang-up (a minute's hold by
// another program loses nothing) and within a second when the BBS had asked
// the door to stop. A lock held longer loses it, and so does a request to
// stop that comes while the door waits: the log says so, and the door ends
// there, the record written back.
struct ConfirmedEntryCase {
  const char* name;
  std::int32_t endAfter;        // ticks after SaVE? (the saving notice pauses 18)
  bool hangUp;                  // otherwise the BBS asks the door to stop
  std::int32_t heldAfterTheEnd; // ticks the other node keeps the lock; -1: for good
  std::int32_t stopAfterTheEnd = -1;  // ticks after the end the BBS asks the door to stop; -1: never
};
void PrintTo(const ConfirmedEntryCase& c, std::ostream* os) { *os << c.name; }

constexpr std::int32_t kSecond = 18, kMinute = 1092;

class ConfirmedEntryTest : public ListingsWaitTest, public ::testing::WithParamInterface<ConfirmedEntryCase> {
 protected:
  static constexpr const char* kEntryLost = "New program NOT saved: the listing stayed locked by another node.";
  static constexpr std::size_t kSaveConfirmed = 4, kCallEnded = 5;  // batches released

  // The other node takes the lock the moment the caller confirms, and lets
  // it go `heldAfterTheEnd` ticks after the call has ended, whether the
  // door is polling the line or sleeping.
  void OtherNodeHoldsTheLock() {
    const auto watch = [this] {
      const std::int32_t now = vp.clock().Ticks();
      if (caller.Released() >= kSaveConfirmed && !held && freedAt == 0) {
        ASSERT_EQ(otherNode.LockExclusive(inst.DoorDir() + "/" + kListingsLockName, held), 0);
      }
      if (caller.Released() >= kCallEnded && endedAt == 0) {
        endedAt = now;
        if (!GetParam().hangUp) vp.process().SetTerminationRequested(true);
      }
      if (held && endedAt > 0 && GetParam().heldAfterTheEnd >= 0 && now - endedAt >= GetParam().heldAfterTheEnd) {
        held.reset();
        freedAt = now;
      }
      if (endedAt > 0 && GetParam().stopAfterTheEnd >= 0 && now - endedAt >= GetParam().stopAfterTheEnd &&
          stoppedAt == 0) {
        stoppedAt = now;
        vp.process().SetTerminationRequested(true);
      }
    };
    caller.AlsoAtEachPoll(watch);
    vp.clock().SetDelayHook(watch);
    vp.multitasker().SetIdleHook(watch);
  }

  LinuxFiles otherNode{vp.process()};
  std::unique_ptr<FileHandle> held;
  std::int32_t endedAt = 0, freedAt = 0, stoppedAt = 0;
};

TEST_P(ConfirmedEntryTest, IsWrittenOnceTheLockIsFreeOrLoggedAsLost) {
  const ConfirmedEntryCase& c = GetParam();
  const std::string before = ListingFiles();
  caller.Type(std::string(kRight) + kEnter);
  caller.Type("Newsnight\r");
  caller.Type(std::string(kEnter) + kEnter + "Friday\r22:30\r");
  caller.Type(std::string(kRight) + kEnter, 2);  // SaVE?
  if (c.hangUp) {
    caller.HangUp(c.endAfter);
  } else {
    caller.Type("", c.endAfter);
  }
  OtherNodeHoldsTheLock();
  EXPECT_EQ(RunListingsDoor(), 0);
  ASSERT_GT(endedAt, 0) << "the call never got as far as its end";
  EXPECT_EQ(LogCount("Carrier lost."), c.hangUp ? 1u : 0u) << inst.Log();
  EXPECT_EQ(LogCount("Runtime error"), 0u) << inst.Log();
  // A wait of minutes writes the record back minutes later.
  if (vp.clock().Ticks() < kSecond * 10) {
    EXPECT_EQ(WrittenTime(), kTimeOfWriting);
  } else {
    EXPECT_TRUE(std::regex_match(WrittenTime(), std::regex("\x05" "14:0[6-9]"))) << WrittenTime();
  }
  if (freedAt > 0) {
    EXPECT_LE(vp.clock().Ticks() - freedAt, 2) << "the door went on waiting after the lock was free";
    EXPECT_EQ(FirstLine("TvProg.Dat"), "Newsnight");
    EXPECT_EQ(FirstLine("Tvchan.Dat"), "Channel 5");
    EXPECT_EQ(FirstLine("TvDay.Dat"), "Friday");
    EXPECT_EQ(FirstLine("TvTime.Dat"), "22:30");
    EXPECT_EQ(LogCount(kEntryLost), 0u) << inst.Log();
    // Only once it is on disk.
    EXPECT_EQ(LogCount("User Adds Program To vOSK's Tv-Vantor"), 1u);
  } else {
    EXPECT_EQ(ListingFiles(), before);
    EXPECT_EQ(LogCount(kEntryLost), 1u) << inst.Log();
    EXPECT_EQ(LogCount("User Adds Program To vOSK's Tv-Vantor"), 0u) << inst.Log();
    if (stoppedAt > 0) {
      EXPECT_LE(vp.clock().Ticks() - stoppedAt, 2) << "the door went on waiting after the BBS asked it to stop";
    } else if (!c.hangUp) {
      // A second (18 ticks) of tries after the end, and the door ends.
      EXPECT_GE(vp.clock().Ticks() - endedAt, kSecond);
      EXPECT_LE(vp.clock().Ticks() - endedAt, kSecond + 3);
    } else {
      // Two minutes of tries after the hang-up, and the door ends.
      EXPECT_GE(vp.clock().Ticks() - endedAt, 2 * kMinute);
      EXPECT_LE(vp.clock().Ticks() - endedAt, 2 * kMinute + 3);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ConfirmedEntryTest,
    ::testing::Values(ConfirmedEntryCase{"HangUpDuringTheNotice", 4, true, 10},
                      ConfirmedEntryCase{"HangUpWhileWaitingForTheLock", 40, true, 10},
                      ConfirmedEntryCase{"DoorAskedToStopWhileWaiting", 40, false, 10},
                      ConfirmedEntryCase{"LockFreedJustInTime", 40, true, 16},
                      ConfirmedEntryCase{"LockHeldAMinuteAfterTheHangUp", 40, true, kMinute},
                      ConfirmedEntryCase{"LockHeldForGood", 40, true, -1},
                      ConfirmedEntryCase{"BbsStopsTheDoorWhileItWaits", 40, true, -1, 5 * kSecond},
                      ConfirmedEntryCase{"DoorAlreadyAskedToStopWaitsASecond", 40, false, 2 * kSecond}),
    [](const ::testing::TestParamInfo<ConfirmedEntryCase>& rowInfo) { return rowInfo.param.name; });

// A caller who stays connected but never reads, with a minute left: the
// line never drains, the door gives up on it (30 s with nothing taken) and
// ends in order, the record written back, well before the hour a silent
// line would otherwise hold the node.
TEST_F(ListingsWaitTest, CallerWhoNeverReadsEndsWithTheRecordWrittenBack) {
  inst.exitInfo.set(exitinfo::timeLimit, 1);
  vp.link().SetDrains(false);
  EXPECT_EQ(RunListingsDoor(), 0);
  EXPECT_LE(vp.clock().Ticks(), 1092) << "ended by the caller's minute at the latest";
  EXPECT_EQ(WrittenTime(), kTimeOfWriting);
  EXPECT_EQ(vp.link().Log().back(), "deinit");
  EXPECT_EQ(LogCount("Carrier lost."), 1u) << inst.Log();
}

// Each step of the welcome line (colours, cursor, text) reaches the line in
// one piece: one write, not one for the colours and another for the text.
TEST_F(ListingsWaitTest, EachWelcomeLineStepIsOneWrite) {
  std::vector<std::string> writes;
  int steps = 0;
  vp.link().SetPollHook([&] {
    const std::string& pending = vp.link().Unflushed();
    if (pending.find(MarqueeAfter(steps).substr(1)) != std::string::npos) {
      writes.push_back(pending);
      ++steps;
    } else if (steps > 0 && !pending.empty()) {
      writes.push_back(pending);
    }
    if (steps == 6) vp.link().SetCarrier(false);
  });
  EXPECT_EQ(RunListingsDoor(), 0);
  ASSERT_EQ(steps, 6);
  // The first write also carries the screen drawn before the first step.
  for (std::size_t i = 1; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].rfind("\x1b[", 0), 0u) << "write " << i << " starts with the colours";
    EXPECT_NE(writes[i].find(MarqueeAfter(i).substr(1)), std::string::npos) << "write " << i << " holds its text";
  }
  EXPECT_EQ(writes.size(), 6u) << "one write per step";
}

}  // namespace
}  // namespace listings_test
