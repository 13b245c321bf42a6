// The door's side of the viewer socket over real Unix sockets: the private
// directory and socket, what a viewer receives (all, then only changes),
// keys in, one viewer at a time, a stuck viewer dropped without the door
// ever waiting, and refusals. Columns and rows count from 0.
#include "platform/viewer/attach_server.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>

#include "attach_test_support.h"
#include "platform/console_test_screen.h"
#include "support/temp_dir.h"

namespace {

using attach::Frame;
using attach::FrameType;
using attach_test::ConnectTo;
using attach_test::gNow;
using attach_test::TestViewer;

mode_t ModeOf(const std::string& path) {
  struct stat info{};
  return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

class AttachServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 1000;
    ASSERT_EQ(server.Listen(Directory(), 3), "");
    Paint(screen, 2, 1, "vOSK's Tv-Vantor", 0x1E);
  }
  std::string Directory() const { return tmp / "run"; }

  // Connects a viewer and lets the door take it in at its next poll.
  std::unique_ptr<TestViewer> Attach() {
    auto viewer = std::make_unique<TestViewer>(ConnectTo(server.SocketPath()));
    server.Show(screen, column, row);
    return viewer;
  }

  // Applies every Cells frame to the viewer's copy; returns the frames' types.
  std::string Follow(TestViewer& viewer, Screen& copy) {
    std::string types;
    for (const Frame& frame : viewer.Frames()) {
      types += static_cast<char>(frame.type);
      if (frame.type == FrameType::Cells) {
        EXPECT_TRUE(attach::ApplyCells(frame.payload, copy, cursor));
      }
    }
    return types;
  }

  // Changes the door's screen again and again until the viewer's socket
  // holds all the kernel lets it, as a viewer that never reads would.
  void FillTheViewersSocket() {
    for (int i = 0; i < 500; ++i) {
      FillRect(screen, 0, 0, 79, 24, Cell{static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i)});
      server.Show(screen, column, row);
    }
  }

  TempDir tmp;
  attach_test::RecordingWaitSet waitSet;
  AttachServer server{waitSet, attach_test::TestClock, geteuid()};
  Screen screen;
  int column = 4, row = 7;
  attach::Cursor cursor;
};

TEST_F(AttachServerTest, DirectoryAndSocketArePrivateAndStopRemovesTheSocket) {
  EXPECT_EQ(server.SocketPath(), Directory() + "/node3.sock");
  EXPECT_TRUE(S_ISDIR(ModeOf(Directory())));
  EXPECT_EQ(ModeOf(Directory()) & 07777, 0700u);
  EXPECT_TRUE(S_ISSOCK(ModeOf(server.SocketPath())));
  EXPECT_EQ(ModeOf(server.SocketPath()) & 07777, 0600u);
  EXPECT_EQ(waitSet.watched.size(), 1u);  // an idle door wakes for a viewer
  server.Stop();
  EXPECT_EQ(ModeOf(server.SocketPath()), 0u);
  EXPECT_TRUE(waitSet.watched.empty());
}

TEST_F(AttachServerTest, ViewerGetsWelcomeAndWholeScreenThenOnlyWhatChanged) {
  auto viewer = Attach();
  ASSERT_TRUE(server.HasViewer());
  EXPECT_EQ(waitSet.watched.size(), 2u);
  std::vector<Frame> frames = viewer->Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].type, FrameType::Welcome);
  EXPECT_EQ(frames[0].payload, "\x03");
  Screen copy;
  copy.at(0, 0) = Cell{'?', 0x4F};  // whatever the viewer had is overwritten
  ASSERT_TRUE(attach::ApplyCells(frames[1].payload, copy, cursor));
  EXPECT_EQ(copy, screen);
  EXPECT_EQ(cursor.column, 4);
  EXPECT_EQ(cursor.row, 7);

  Paint(screen, 70, 24, "!", 0x8C);
  server.Show(screen, column, row);
  frames = viewer->Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].payload.size(), 2u + 3u + 2u);  // the cursor and one cell
  ASSERT_TRUE(attach::ApplyCells(frames[0].payload, copy, cursor));
  EXPECT_EQ(copy, screen);

  server.Show(screen, column, row);
  EXPECT_TRUE(viewer->Frames().empty());  // nothing changed, nothing sent

  server.Show(screen, 9, 9);
  frames = viewer->Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].payload, "\x09\x09");
}

TEST_F(AttachServerTest, BellReachesTheViewer) {
  auto viewer = Attach();
  viewer->Frames();
  server.Bell();
  server.Show(screen, column, row);
  const std::vector<Frame> frames = viewer->Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].type, FrameType::Bell);
}

TEST_F(AttachServerTest, KeysArriveAsPcCodesAndOnlyWholeKeys) {
  auto viewer = Attach();
  viewer->SendKeys(std::string("a\0;", 3));   // a, F1
  viewer->SendKeys(std::string("b\0", 2));    // a NUL without its code
  std::string keys;
  server.TakeKeys(keys);
  EXPECT_EQ(keys, std::string("a\0;b", 4));
  keys.clear();
  server.TakeKeys(keys);
  EXPECT_EQ(keys, "");
}

TEST_F(AttachServerTest, KeysBeyondTheBufferAreDroppedByWholeFrames) {
  auto viewer = Attach();
  for (int i = 0; i < 4; ++i) viewer->SendKeys(std::string(attach::kMaxKeysPerFrame, static_cast<char>('a' + i)));
  std::string keys;
  server.TakeKeys(keys);
  EXPECT_EQ(keys, std::string(64, 'a') + std::string(64, 'b') + std::string(64, 'c'));
}

TEST_F(AttachServerTest, KeysTypedJustBeforeDetachingStillReachTheDoor) {
  auto viewer = Attach();
  viewer->SendKeys("q");
  server.Show(screen, column, row);  // reads the keys
  viewer->Close();
  std::string keys;
  server.TakeKeys(keys);  // finds the viewer gone
  EXPECT_FALSE(server.HasViewer());
  EXPECT_EQ(keys, "q");
}

TEST_F(AttachServerTest, SecondViewerIsRefusedAndAttachingAgainWorksAfterDetach) {
  auto first = Attach();
  auto second = Attach();
  std::vector<Frame> frames = second->Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].type, FrameType::Refused);
  EXPECT_NE(frames[0].payload.find("node 3 already has a viewer attached"), std::string::npos) << frames[0].payload;
  EXPECT_TRUE(second->ended);
  EXPECT_EQ(Follow(*first, screen), "WC");

  first->Close();
  server.Show(screen, column, row);
  EXPECT_FALSE(server.HasViewer());
  EXPECT_EQ(waitSet.watched.size(), 1u);
  auto third = Attach();
  Screen copy;
  EXPECT_EQ(Follow(*third, copy), "WC");
  EXPECT_EQ(copy, screen);
}

struct NonsenseCase {
  const char* name;
  std::string bytes;
};
void PrintTo(const NonsenseCase& c, std::ostream* os) { *os << c.name; }

class AttachNonsenseTest : public AttachServerTest, public ::testing::WithParamInterface<NonsenseCase> {};

TEST_P(AttachNonsenseTest, ViewerIsDropped) {
  auto viewer = Attach();
  viewer->Frames();
  viewer->Send(GetParam().bytes);
  server.Show(screen, column, row);
  EXPECT_FALSE(server.HasViewer());
  viewer->Frames();
  EXPECT_TRUE(viewer->ended);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, AttachNonsenseTest,
    ::testing::Values(NonsenseCase{"NotTheProtocol", "GET / HTTP/1.0\r\n\r\n"},
                      NonsenseCase{"CellsTheWrongWay", attach::EncodeFrame(FrameType::Cells, std::string(2, '\0'))},
                      NonsenseCase{"OversizedFrame", std::string("K\xFF\x7F", 3)}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(AttachServerTest, ViewerThatStopsReadingIsDroppedAfterItsTimeAndTheDoorGoesOn) {
  auto viewer = Attach();
  FillTheViewersSocket();
  gNow += AttachServer::kStuckMilliseconds - 1;
  server.Show(screen, column, row);
  EXPECT_TRUE(server.HasViewer());
  gNow += 1;
  server.Show(screen, column, row);
  EXPECT_FALSE(server.HasViewer());
  EXPECT_EQ(waitSet.watched.size(), 1u);
  // Still serving: a new viewer gets the screen as it is now.
  viewer->Close();
  auto next = Attach();
  Screen copy;
  EXPECT_EQ(Follow(*next, copy), "WC");
  EXPECT_EQ(copy, screen);
}

TEST_F(AttachServerTest, SlowViewerThatKeepsReadingStaysAndEndsUpWithTheLatestScreen) {
  auto viewer = Attach();
  Screen copy;
  FillTheViewersSocket();
  for (int round = 0; round < 3; ++round) {
    gNow += AttachServer::kStuckMilliseconds - 1000;
    Follow(*viewer, copy);
    server.Show(screen, column, row);
    ASSERT_TRUE(server.HasViewer()) << round;
  }
  // What the door held back while the viewer lagged went out folded into one
  // update: the viewer ends with the door's screen, not some older one.
  for (int i = 0; i < 20 && !(copy == screen); ++i) {
    Follow(*viewer, copy);
    server.Show(screen, column, row);
  }
  EXPECT_EQ(copy, screen);
}

TEST(AttachServerSocketTest, StaleSocketOfAKilledDoorIsReplaced) {
  TempDir tmp;
  const std::string directory = tmp.MakeDir("run");
  chmod(directory.c_str(), 0700);
  attach_test::LeaveStaleSocket(directory + "/node1.sock");
  attach_test::RecordingWaitSet waitSet;
  AttachServer server(waitSet, attach_test::TestClock, geteuid());
  ASSERT_EQ(server.Listen(directory, 1), "");
  TestViewer viewer(ConnectTo(server.SocketPath()));
  ASSERT_TRUE(viewer.connected());
  Screen screen;
  server.Show(screen, 0, 0);
  EXPECT_TRUE(server.HasViewer());
}

TEST(AttachServerSocketTest, LiveSocketOfAnotherDoorIsLeftToIt) {
  TempDir tmp;
  attach_test::RecordingWaitSet waitSet;
  AttachServer first(waitSet, attach_test::TestClock, geteuid());
  AttachServer second(waitSet, attach_test::TestClock, geteuid());
  ASSERT_EQ(first.Listen(tmp / "run", 2), "");
  EXPECT_NE(second.Listen(tmp / "run", 2).find("another door"), std::string::npos);
  EXPECT_FALSE(second.Listening());
  second.Stop();  // must not remove the first door's socket
  TestViewer viewer(ConnectTo(first.SocketPath()));
  ASSERT_TRUE(viewer.connected());
  Screen screen;
  first.Show(screen, 0, 0);
  EXPECT_TRUE(first.HasViewer());
}

TEST(AttachServerSocketTest, FileThatIsNotASocketIsLeftAlone) {
  TempDir tmp;
  tmp.MakeDir("run");
  chmod((tmp / "run").c_str(), 0700);
  tmp.Write("run/node4.sock", "sysop's notes");
  attach_test::RecordingWaitSet waitSet;
  AttachServer server(waitSet, attach_test::TestClock, geteuid());
  EXPECT_NE(server.Listen(tmp / "run", 4), "");
  EXPECT_EQ(tmp.Read("run/node4.sock"), "sysop's notes");
}

}  // namespace
