// Whole calls on the virtual platform that end while the door waits for a
// key: the time runs out (the clock moves on with every idle time slice; the
// caller is warned and told why), or the caller hangs up. Either way the
// exit code is 0 and the record goes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lifecycle/door.h"
#include "control/key_input.h"
#include "lifecycle/door_fixture.h"
#include "lifecycle/start_door.h"

namespace door_test {
namespace {

void StartAndWaitForKeys(Door& door) {
  StartDoor(door);
  for (;;) GetKey(door);
}

ExitInfoRecord ReadBack(const Installation& inst) {
  const std::string bytes = inst.dir.Read("NODE1/EXITINFO.BBS");
  ExitInfoRecord record;
  EXPECT_EQ(bytes.size(), record.kSize);
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.kSize), record.bytes().begin());
  return record;
}

TEST_F(DoorFixture, CallEndsWhenTheTimeRunsOut) {
  inst.exitInfo.set(exitinfo::baudRate, 19200);
  inst.exitInfo.set(exitinfo::timeLimit, 2);
  inst.exitInfo.set(exitinfo::user::elapsed, 25);
  inst.WriteAll();
  // Ten ticks a slice: the two minutes pass in a few hundred idle waits.
  vp.link().SetPollHook([&] { vp.clock().AdvanceTicks(9); });

  EXPECT_EQ(Run(StartAndWaitForKeys), 0);

  const std::string sent = vp.link().TakeSent();
  const std::size_t warning = sent.find("WARNING -- Time remaining: 1 minutes!\a");
  const std::size_t end = sent.find("Sorry, daily time limit exceeded -- call back tomorrow.");
  EXPECT_NE(warning, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  EXPECT_LT(warning, end);
  // Warnings come with a minute used: none for the two left at the start.
  EXPECT_EQ(sent.find("Time remaining: 2"), std::string::npos);

  const ExitInfoRecord back = ReadBack(inst);
  EXPECT_EQ(back.get(exitinfo::timeLimit), 0);
  EXPECT_EQ(back.get(exitinfo::user::elapsed), 27);
  EXPECT_EQ(inst.Log().find("Carrier lost."), std::string::npos);
}

TEST_F(DoorFixture, CallEndsWhenTheCarrierIsLost) {
  inst.exitInfo.set(exitinfo::baudRate, 19200);
  inst.WriteAll();
  int polls = 0;
  vp.link().SetPollHook([&] {
    if (++polls == 200) vp.link().SetCarrier(false);
  });

  EXPECT_EQ(Run(StartAndWaitForKeys), 0);

  EXPECT_NE(inst.Log().find("Carrier lost."), std::string::npos);
  EXPECT_EQ(ReadBack(inst).get(exitinfo::timeLimit), 60);
  EXPECT_TRUE(door.call.exitInfoWritten);
}

}  // namespace
}  // namespace door_test
