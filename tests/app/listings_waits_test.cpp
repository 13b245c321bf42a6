// The listings door's waits keep the call watched: a lock held by another
// node, a caller who never reads, and the welcome line's steps as the line
// sees them.
#include <gtest/gtest.h>

#include <memory>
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
                         [](const ::testing::TestParamInfo<HeldLockCase>& info) { return info.param.name; });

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
