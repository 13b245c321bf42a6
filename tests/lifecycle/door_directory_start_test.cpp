// Start-up without a door directory: the BBS is found, but the door has no
// directory of its own to read its files from or write in, so it ends before
// the call with a start-up failure naming where it looked, and writes
// nothing (no log line, no activity file, no record written back).
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "call/call_start.h"
#include "lifecycle/door_fixture.h"
#include "lifecycle/start_door.h"

namespace door_test {
namespace {

using ::testing::ElementsAre;

class DoorDirectoryStartTest : public DoorFixture {
 protected:
  void SetUp() override { inst.WriteAll(); }
};

TEST_F(DoorDirectoryStartTest, NoDoorDirectoryEndsBeforeTheCall) {
  vp.process().SetProgramPath("/usr/bin/tvvantor");
  vp.process().SetDoorDirectory("");
  const std::string exitInfo = inst.dir.Read("NODE1/EXITINFO.BBS");
  EXPECT_EQ(Run(StartDoor), 0);
  EXPECT_THAT(vp.process().startFailures(),
              ElementsAre("No door directory: /usr/bin/ holds none of the door's files; name the door's directory "
                          "with --door-dir"));
  EXPECT_FALSE(CallStarted(door));
  EXPECT_EQ(inst.Log(), "");
  EXPECT_FALSE(inst.dir.Exists("RA/SEMA/UserDoes.1"));
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS"), exitInfo);
}

TEST_F(DoorDirectoryStartTest, ADoorDirectoryStartsTheCall) {
  EXPECT_EQ(Run(StartDoor), 0);
  EXPECT_TRUE(vp.process().startFailures().empty());
  EXPECT_TRUE(CallStarted(door));
}

}  // namespace
}  // namespace door_test
