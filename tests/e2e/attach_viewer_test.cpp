// The built door headless with a caller on --stdio, watched by the built
// viewer (tvvantor --attach) on a pseudo-terminal: the viewer shows what the
// caller sees, a key typed in it reaches the door, detaching leaves the call
// alone and attaching again works; another user is refused, and a killed
// door's socket is replaced by the next door. Rows count from 0.
#include <gtest/gtest.h>

#include "attach_session.h"
#include "door_lifecycle_support.h"

namespace attach_e2e {
namespace {

constexpr int kMarqueeRow = 9;        // the scrolling welcome line moves on its own
constexpr int kFirstEntryRow = 13;    // the listing's first entry
constexpr int kHintRow = 25;          // the viewer's own line below the door's 25
constexpr uid_t kOtherUser = 65534;   // nobody

class AttachViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.Write("files/TvProg.Dat", "Coronation Street\r\nMatch of the Day\r\nThe X-Files\r\n");
    tmp.Write("files/Tvchan.Dat", "ITV\r\nBBC1\r\nSky One\r\n");
    tmp.Write("files/TvTime.Dat", "19:30\r\n22:30\r\n21:00\r\n");
    tmp.Write("files/TvDay.Dat", "Monday\r\nSaturday\r\nFriday\r\n");
    const e2e::Outcome setup = e2e::RunProgram(
        {TVV_RA_SETUP_BINARY, tmp / "bbs", "--door", TVV_DOOR_BINARY, "--door-files", tmp / "files", "--baud", "19200"},
        "", {});
    ASSERT_EQ(setup.exitCode, 0) << setup.standardError;
    tmp.MakeDir("run");
    chmod((tmp / "run").c_str(), 0700);
    env = {{"RA", tmp / "bbs/RA"}, {"XDG_RUNTIME_DIR", tmp / "run"}};
  }

  std::string SocketPath() const { return tmp / "run/tvvantor/node1.sock"; }

  std::unique_ptr<Child> StartListingDoor() {
    // Started through its link in the door's directory, where its listings are.
    auto door = StartDoor(tmp / "bbs/DOOR/tvvantor", tmp / "bbs/NODE1", env);
    // The menu is drawn last: then the listing screen is complete.
    EXPECT_TRUE(PumpUntil({door.get()}, [&] { return door->screen->Shows("WRiTE") && Exists(SocketPath()); }))
        << door->screen->Text();
    return door;
  }

  std::unique_ptr<Child> Attach(Child& door) {
    auto viewer = StartViewer(TVV_DOOR_BINARY, 1, env);
    EXPECT_TRUE(PumpUntil({&door, viewer.get()}, [&] {
      return viewer->screen->Row(kFirstEntryRow).find("Coronation Street") != std::string::npos;
    })) << viewer->screen->Text();
    return viewer;
  }

  // Every row but the moving marquee, as the caller's terminal shows it.
  static std::string StillRows(const DecodedScreen& screen) {
    std::string rows;
    for (int row = 0; row < 25; ++row)
      if (row != kMarqueeRow) rows += screen.Row(row) + "\n";
    return rows;
  }

  TempDir tmp;
  std::map<std::string, std::string> env;
};

TEST_F(AttachViewerTest, ViewerMirrorsTheCallTakesKeysAndDetachesWithoutTouchingIt) {
  auto door = StartListingDoor();
  const std::string callerBefore = StillRows(*door->screen);

  auto viewer = Attach(*door);
  // The whole screen may take more than one read of the terminal to arrive.
  EXPECT_TRUE(PumpUntil({door.get(), viewer.get()}, [&] { return StillRows(*viewer->screen) == callerBefore; }))
      << "viewer:\n" << viewer->screen->Text() << "caller:\n" << callerBefore;
  EXPECT_NE(viewer->screen->Row(kHintRow).find("Ctrl-] detaches"), std::string::npos);
  // The door's colours come through: the entries are yellow on the local screen too.
  const VTermScreenCell entry = viewer->screen->CellAt(kFirstEntryRow, 5);
  EXPECT_EQ(entry.chars[0], static_cast<uint32_t>('C'));
  ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&entry.fg));
  EXPECT_EQ(entry.fg.indexed.idx, 11);  // bright yellow

  viewer->Write("\x1d");
  ASSERT_TRUE(PumpUntil({door.get(), viewer.get()}, [&] { return !viewer->Running(); }));
  EXPECT_EQ(viewer->exitCode, 0);
  EXPECT_NE(viewer->received.find("detached from node 1; its door goes on."), std::string::npos);
  EXPECT_TRUE(door->Running());
  EXPECT_TRUE(Exists(SocketPath()));
  // Attaching and detaching changed nothing on the caller's screen.
  EXPECT_EQ(StillRows(*door->screen), callerBefore);

  // Attaching again, and a key typed there: the caller did not send it, yet
  // the door redraws its menu with the other word chosen.
  auto again = Attach(*door);
  const std::size_t callerSoFar = door->received.size();
  again->Write("\x1b[C");  // Right
  ASSERT_TRUE(PumpUntil({door.get(), again.get()},
                        [&] { return door->received.find("WRiTE", callerSoFar) != std::string::npos; }));

  // Nothing of the viewers' own reached the caller.
  EXPECT_EQ(door->received.find("detach"), std::string::npos);
  EXPECT_EQ(door->received.find("Watching node"), std::string::npos);

  // Left, then Enter on EXiT: the door closes, and the viewer says so.
  again->Write("\x1b[D\r");
  ASSERT_TRUE(PumpUntil({door.get(), again.get()}, [&] { return !door->Running() && !again->Running(); }));
  EXPECT_EQ(door->exitCode, 0);
  EXPECT_EQ(again->exitCode, 0);
  EXPECT_NE(again->received.find("the door on node 1 has ended"), std::string::npos);
  EXPECT_FALSE(Exists(SocketPath()));
}

TEST_F(AttachViewerTest, SecondViewerIsRefusedWhileOneWatches) {
  auto door = StartListingDoor();
  auto first = Attach(*door);
  auto second = StartViewer(TVV_DOOR_BINARY, 1, env);
  ASSERT_TRUE(PumpUntil({door.get(), first.get(), second.get()}, [&] { return !second->Running(); }));
  EXPECT_EQ(second->exitCode, 1);
  EXPECT_NE(second->received.find("node 1 already has a viewer attached"), std::string::npos) << second->received;
  EXPECT_TRUE(first->Running());
}

TEST_F(AttachViewerTest, AnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the viewer as another user";
  auto door = StartListingDoor();

  // As the door leaves them, the directory and socket keep the other user out.
  chmod(tmp.path().c_str(), 0755);
  auto shut = StartViewer(TVV_DOOR_BINARY, 1, env, kOtherUser);
  ASSERT_TRUE(PumpUntil({door.get(), shut.get()}, [&] { return !shut->Running(); }));
  EXPECT_EQ(shut->exitCode, 1);
  EXPECT_NE(shut->received.find("permission denied"), std::string::npos) << shut->received;

  // Opened up by hand, the directory is still not the other user's own, so
  // that user's viewer never connects (the door's refusal by the peer's
  // credentials, for any other client, is in the attach unit tests).
  chmod((tmp / "run").c_str(), 0755);
  chmod((tmp / "run/tvvantor").c_str(), 0755);
  chmod(SocketPath().c_str(), 0666);
  auto refused = StartViewer(TVV_DOOR_BINARY, 1, env, kOtherUser);
  ASSERT_TRUE(PumpUntil({door.get(), refused.get()}, [&] { return !refused->Running(); }));
  EXPECT_EQ(refused->exitCode, 1);
  EXPECT_NE(refused->received.find("/run/tvvantor belongs to user 0, not 65534"), std::string::npos)
      << refused->received;
  EXPECT_TRUE(door->Running());
}

TEST_F(AttachViewerTest, KilledDoorsSocketIsReplacedByTheNextDoor) {
  {
    auto killed = StartListingDoor();
    kill(killed->pid, SIGKILL);
    ASSERT_TRUE(PumpUntil({killed.get()}, [&] { return !killed->Running(); }));
  }
  ASSERT_TRUE(Exists(SocketPath()));  // left behind
  auto stale = StartViewer(TVV_DOOR_BINARY, 1, env);
  ASSERT_TRUE(PumpUntil({stale.get()}, [&] { return !stale->Running(); }));
  EXPECT_EQ(stale->exitCode, 1);
  EXPECT_NE(stale->received.find("no door answers"), std::string::npos) << stale->received;

  auto door = StartListingDoor();
  auto viewer = Attach(*door);
  EXPECT_NE(viewer->screen->Row(kFirstEntryRow).find("Coronation Street"), std::string::npos);
}

}  // namespace
}  // namespace attach_e2e
