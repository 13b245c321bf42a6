// The exit handler: every way out, its exit code, the run-time error's log
// line, the write-back, the activity file and the return to the start
// directory; termination requests end the door the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <regex>

#include "lifecycle/door.h"
#include "call/exit_info_changes.h"
#include "control/application_settings.h"
#include "control/hot_keys.h"
#include "lifecycle/door_fixture.h"
#include "lifecycle/exit_handler.h"
#include "lifecycle/run_door.h"
#include "lifecycle/start_door.h"
#include "call/stop_requests.h"
#include "util/unwind_to_exit.h"

namespace door_test {
namespace {

void StartOnly(Door& door) { StartDoor(door); }

// The listings files are read the way every file of the program directory
// is: an open tested at once, a failure a run-time error.
void StartThenReadMissingListing(Door& door) {
  StartDoor(door);
  std::unique_ptr<FileHandle> file;
  CheckIo(door.platform.files.Open((door.call.programDir + "TvProg.Dat").view(), Access::Read,
                                   Share::Compatibility, Disposition::OpenExisting, file));
}

const std::string kTimeOfWriting("\x05" "14:05");

class ExitHandlerTest : public DoorFixture {
 protected:
  void SetUp() override { inst.WriteAll(); }
  std::string WrittenTime() { return inst.dir.Read("NODE1/EXITINFO.BBS").substr(1307, 6); }
};

TEST(RunTimeErrorTextTest, NumberAndPlaceInUpperCaseHex) {
  EXPECT_EQ(RunTimeErrorText(DoorEnded{2, true, {0x1A2B, 0x00FF}}),
            "Runtime error 2 at 1A2B:00FF within door, back to the BBS.");
  EXPECT_EQ(RunTimeErrorText(DoorEnded{101, true, {0xFFFF, 0x0000}}),
            "Runtime error 101 at FFFF:0000 within door, back to the BBS.");
}

TEST_F(ExitHandlerTest, RunTimeErrorLogsWritesBackRemovesActivityAndExitsWithItsNumber) {
  EXPECT_EQ(Run(StartThenReadMissingListing), 2);
  const std::regex line(
      "> 25-Dec 14:05:09 RA01 Runtime error 2 at [0-9A-F]{4}:[0-9A-F]{4} within door, back to the BBS\\.\r\n");
  EXPECT_TRUE(std::regex_match(inst.Log(), line)) << inst.Log();
  EXPECT_EQ(WrittenTime(), kTimeOfWriting);
  EXPECT_FALSE(inst.dir.Exists("RA/SEMA/UserDoes.1"));
  EXPECT_EQ(vp.process().CurrentDir(), inst.NodeDir());
}

// The same failing site gives the same place on every run.
TEST_F(ExitHandlerTest, RunTimeErrorPlaceIsStable) {
  EXPECT_EQ(Run(StartThenReadMissingListing), 2);
  Installation other;
  other.WriteAll();
  StartedDoor otherDoor{other.DoorBuilder().Now(vp.clock().Now())};
  Door& second = otherDoor.door;
  EXPECT_EQ(RunDoor(second, StartThenReadMissingListing), 2);
  EXPECT_EQ(other.Log(), inst.Log());
}

TEST_F(ExitHandlerTest, OrderlyEndsLogNothingAndExitWithZero) {
  struct Way {
    const char* name;
    MainBlockRoutine mainBlock;
  };
  const Way ways[] = {
      {"return", StartOnly},
      {"EndDoor", [](Door& d) { StartDoor(d); EndDoor(0); }},
      {"QuitKey", [](Door& d) { StartDoor(d); KeyHook(d, 16)(d); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Installation here;
    here.WriteAll();
    here.dir.Write("RA/SEMA/UserDoes.1", "left over\r\n");
    StartedDoor hereDoor{here.DoorBuilder()};
    Door& d = hereDoor.door;
    EXPECT_EQ(RunDoor(d, way.mainBlock), 0);
    EXPECT_EQ(here.Log(), "");
    EXPECT_EQ(here.dir.Read("NODE1/EXITINFO.BBS").size(), ExitInfoRecord::kSize);
    EXPECT_TRUE(d.call.exitInfoWritten);
    EXPECT_FALSE(here.dir.Exists("RA/SEMA/UserDoes.1"));
  }
}

// A failed write-back ends the door at once, but after a run-time error the
// BBS still sees that error's number, not success, and other nodes no longer
// see this node in the door; the directory is not changed back.
TEST_F(ExitHandlerTest, FailedWriteBackAfterARunTimeErrorKeepsItsExitCode) {
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              d.platform.files.Delete(d.call.exitInfoPath.view());
              d.platform.process.ChangeDir(d.call.programDir.view());
              RunTimeError(5);
            }),
            5);
  EXPECT_NE(inst.Log().find("Runtime error 5 at "), std::string::npos);
  EXPECT_NE(Messages().find("(Write)"), std::string::npos);
  EXPECT_FALSE(inst.dir.Exists("RA/SEMA/UserDoes.1"));
  EXPECT_EQ(vp.process().CurrentDir(), inst.DoorDir());
}

TEST_F(ExitHandlerTest, ReturnsToTheStartDirectory) {
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              ASSERT_EQ(d.platform.process.ChangeDir(d.call.programDir.view()), 0);
            }),
            0);
  EXPECT_EQ(vp.process().CurrentDir(), inst.NodeDir());
  EXPECT_TRUE(vp.console().SpeakerWasTurnedOff());
}

// Changing back is the handler's last step; its failure is a run-time error
// of its own, and the handler does not run again for it. (A single-line
// system keeps EXITINFO.BBS in the system directory, so the write-back
// before it still succeeds.)
TEST_F(ExitHandlerTest, StartDirectoryGoneIsARunTimeErrorOfItsOwn) {
  inst.config.set(config::multiLine, false);
  inst.WriteConfig();
  inst.WriteExitInfo("RA");
  const int code = Run([](Door& d) {
    StartDoor(d);
    ASSERT_EQ(d.platform.process.ChangeDir(d.call.programDir.view()), 0);
    std::filesystem::rename(d.call.startDirPlain.str(), d.call.startDirPlain.str() + ".gone");
  });
  EXPECT_GT(code, 0);
  EXPECT_EQ(code, vp.process().ChangeDir(inst.NodeDir()));
  EXPECT_EQ(inst.dir.Read("RA/EXITINFO.BBS").substr(1307, 6), kTimeOfWriting);
  EXPECT_EQ(inst.Log(), "");
  EXPECT_EQ(vp.process().CurrentDir(), inst.DoorDir());
}

TEST_F(ExitHandlerTest, StatusPageInUseGoesBack) {
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              SetStatusPageShown(d, 2);
            }),
            0);
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS")[2263], '\x02');
}

TEST_F(ExitHandlerTest, RemoteCallReleasesTheLineEvenWithoutCarrier) {
  for (bool carrier : {true, false}) {
    SCOPED_TRACE(carrier);
    Installation here;
    here.exitInfo.set(exitinfo::baudRate, 19200);
    here.WriteAll();
    here.WriteDorInfo("COM2");
    StartedDoor hereDoor{here.DoorBuilder().Now(vp.clock().Now())};
    Door& d = hereDoor.door;
    hereDoor.vp.link().SetCarrier(carrier);
    EXPECT_EQ(RunDoor(d, StartOnly), 0);
    ASSERT_FALSE(hereDoor.vp.link().Log().empty());
    EXPECT_EQ(hereDoor.vp.link().Log().back(), "deinit");
    EXPECT_EQ(here.dir.Read("NODE1/EXITINFO.BBS").substr(1307, 6), kTimeOfWriting);
  }
}

TEST_F(ExitHandlerTest, LocalCallNeverTouchesTheLine) {
  EXPECT_EQ(Run(StartOnly), 0);
  EXPECT_TRUE(vp.link().Log().empty());
}

// A termination request (SIGTERM, SIGINT) ends the door in order: exit
// code 0 and the caller's record written back.
TEST_F(ExitHandlerTest, TerminationRequestEndsInOrder) {
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              CheckStopRequests(d);
              static_cast<VirtualProcess&>(d.platform.process).SetTerminationRequested(true);
              CheckStopRequests(d);
              ADD_FAILURE() << "CheckStopRequests returned on a termination request";
            }),
            0);
  EXPECT_EQ(WrittenTime(), kTimeOfWriting);
  EXPECT_EQ(inst.Log(), "");
}

// A request that comes while the door starts does not stop the start half
// way: the record is read, and written back at the end.
TEST_F(ExitHandlerTest, TerminationRequestDuringStartStillWritesBack) {
  vp.process().SetTerminationRequested(true);
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              CheckStopRequests(d);
            }),
            0);
  EXPECT_TRUE(door.call.exitInfoLoaded);
  EXPECT_EQ(WrittenTime(), kTimeOfWriting);
}

TEST_F(ExitHandlerTest, UnexpectedFailureIsARunTimeErrorThatStillWritesBack) {
  EXPECT_EQ(Run([](Door& d) {
              StartDoor(d);
              throw std::bad_alloc();
            }),
            203);
  EXPECT_NE(inst.Log().find("Runtime error 203 at "), std::string::npos);
  EXPECT_EQ(WrittenTime(), kTimeOfWriting);
}

TEST_F(ExitHandlerTest, FailureBeforeStartOnlyRestoresTheDirectory) {
  std::filesystem::remove(inst.dir / "RA/CONFIG.RA");
  const std::string before = inst.dir.Read("NODE1/EXITINFO.BBS");
  EXPECT_EQ(Run([](Door& d) {
              ASSERT_EQ(d.platform.process.ChangeDir(d.call.programDir.view()), 0);
              RunTimeError(4);
            }),
            4);
  EXPECT_EQ(inst.Log(), "");
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS"), before);
  EXPECT_EQ(vp.process().CurrentDir(), inst.NodeDir());
}

TEST(StopRequestsTest, NoRequestNoEnd) {
  StartedDoor d(StartedDoorBuilder().BeforeStart());
  EXPECT_NO_THROW(CheckStopRequests(d.door));
  d.vp.process().SetHangUpSignalled(true);  // the carrier watch's business, not a stop
  EXPECT_NO_THROW(CheckStopRequests(d.door));
  d.vp.process().SetTerminationRequested(true);
  EXPECT_THROW(CheckStopRequests(d.door), DoorEnded);
}

}  // namespace
}  // namespace door_test
