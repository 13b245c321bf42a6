// Who may reach a node's viewer socket and when it is there: the directory's
// checks, another user refused (by the file modes and, should those ever be
// opened, by the peer's credentials), the socket removed on the ways out that
// skip destructors, and the headless terminal's choice of directory (and
// what it says when it has none, or another door has the node).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>

#include "attach_test_support.h"
#include "platform/child_process.h"
#include "platform/viewer/attach_directory.h"
#include "platform/viewer/attach_server.h"
#include "platform/viewer/attach_terminal.h"
#include "support/temp_dir.h"

namespace {

using attach_test::ConnectTo;
using attach_test::TestViewer;

constexpr uid_t kOtherUser = 65534;  // nobody

bool Exists(const std::string& path) {
  struct stat info{};
  return lstat(path.c_str(), &info) == 0;
}

TEST(AttachDirectoriesTest, RuntimeDirectoryFirstWhenAbsoluteThenTmp) {
  EXPECT_EQ(attach::AttachDirectories("/run/user/1000", 1000),
            (std::vector<std::string>{"/run/user/1000/tvvantor", "/tmp/tvvantor-1000"}));
  EXPECT_EQ(attach::AttachDirectories(nullptr, 7), (std::vector<std::string>{"/tmp/tvvantor-7"}));
  EXPECT_EQ(attach::AttachDirectories("", 7), (std::vector<std::string>{"/tmp/tvvantor-7"}));
  EXPECT_EQ(attach::AttachDirectories("run", 7), (std::vector<std::string>{"/tmp/tvvantor-7"}));
  EXPECT_EQ(attach::AttachSocketPath("/tmp/tvvantor-7", 12), "/tmp/tvvantor-7/node12.sock");
}

struct UnfitDirectoryCase {
  const char* name;
  std::function<void(const TempDir&, const std::string& path)> make;
  const char* complaint;
  bool needsRoot;
};
void PrintTo(const UnfitDirectoryCase& c, std::ostream* os) { *os << c.name; }

class AttachUnfitDirectoryTest : public ::testing::TestWithParam<UnfitDirectoryCase> {};

// A directory others could enter or swap is never used, nor changed.
TEST_P(AttachUnfitDirectoryTest, RefusedAndLeftAsItWas) {
  if (GetParam().needsRoot && geteuid() != 0) GTEST_SKIP() << "needs root to give a directory away";
  TempDir tmp;
  const std::string path = tmp / "run";
  GetParam().make(tmp, path);
  struct stat before{};
  lstat(path.c_str(), &before);
  const std::string problem = attach::PrepareAttachDirectory(path, geteuid());
  EXPECT_NE(problem.find(GetParam().complaint), std::string::npos) << problem;
  struct stat after{};
  lstat(path.c_str(), &after);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_uid, before.st_uid);
}

INSTANTIATE_TEST_SUITE_P(
    Directories, AttachUnfitDirectoryTest,
    ::testing::Values(
        UnfitDirectoryCase{"OpenToOthers", [](const TempDir& home, const std::string& p) {
                             home.MakeDir("run");
                             chmod(p.c_str(), 0755);
                           }, "mode 0755", false},
        UnfitDirectoryCase{"SymbolicLink", [](const TempDir& home, const std::string& p) {
                             const std::string target = home.MakeDir("elsewhere");
                             chmod(target.c_str(), 0700);
                             symlink(target.c_str(), p.c_str());
                           }, "symbolic link", false},
        UnfitDirectoryCase{"PlainFile", [](const TempDir& home, const std::string&) { home.Write("run", "x"); },
                           "not a directory", false},
        UnfitDirectoryCase{"AnotherUsers", [](const TempDir& home, const std::string& p) {
                             home.MakeDir("run");
                             chmod(p.c_str(), 0700);
                             if (chown(p.c_str(), kOtherUser, kOtherUser) != 0) std::abort();
                           }, "belongs to user 65534", true}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(AttachDirectoryTest, MissingDirectoryIsCreatedPrivate) {
  TempDir tmp;
  EXPECT_EQ(attach::PrepareAttachDirectory(tmp / "run", geteuid()), "");
  struct stat info{};
  ASSERT_EQ(lstat((tmp / "run").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
}

// Another user's connection, in a child that has become that user. The
// check returns 0 when the expected refusal came.
class AttachOtherUserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    // The temporary directory itself must let the other user pass through.
    chmod(tmp.path().c_str(), 0711);
    ASSERT_EQ(server.Listen(tmp / "run", 1), "");
  }

  // Runs `asOtherUser` in a child with the other user's ids, serving the
  // door meanwhile so a connection that gets through is answered.
  int RunAsOtherUser(const std::function<int()>& asOtherUser) {
    const pid_t child = fork();
    if (child == 0) {
      if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(90);
      _exit(asOtherUser());
    }
    int status = 0;
    Screen screen;
    while (waitpid(child, &status, WNOHANG) == 0) {
      server.Show(screen, 0, 0);
      poll(nullptr, 0, 1);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }

  TempDir tmp;
  attach_test::RecordingWaitSet waitSet;
  AttachServer server{waitSet, attach_test::TestClock, geteuid()};
};

TEST_F(AttachOtherUserTest, CannotEvenReachTheSocket) {
  const std::string path = server.SocketPath();
  EXPECT_EQ(RunAsOtherUser([&] { return ConnectTo(path) < 0 && errno == EACCES ? 0 : 1; }), 0);
  EXPECT_FALSE(server.HasViewer());
}

TEST_F(AttachOtherUserTest, IsRefusedByItsCredentialsWhereTheModesLetItThrough) {
  chmod((tmp / "run").c_str(), 0755);
  chmod(server.SocketPath().c_str(), 0666);
  const std::string path = server.SocketPath();
  const int result = RunAsOtherUser([&] {
    TestViewer viewer(ConnectTo(path));
    if (!viewer.connected()) return 2;
    for (int i = 0; i < 5000 && !viewer.ended; ++i) {
      for (const attach::Frame& frame : viewer.Frames()) {
        if (frame.type != attach::FrameType::Refused) return 3;
        if (frame.payload.find("only by its door's own user") == std::string::npos) return 4;
        return 0;
      }
      poll(nullptr, 0, 1);
    }
    return 5;
  });
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(server.HasViewer());
}

struct ExitPathCase {
  const char* name;
  std::function<void()> leave;
  int childResult;  // as RunInChild reports the door's own way out
};
void PrintTo(const ExitPathCase& c, std::ostream* os) { *os << c.name; }

class AttachExitPathTest : public ::testing::TestWithParam<ExitPathCase> {};

// exit() and a fatal signal run no destructors; the socket goes all the same,
// but not when a child of the door (an external program that failed to
// start) leaves the same way.
TEST_P(AttachExitPathTest, SocketIsRemoved) {
  TempDir tmp;
  const std::string path = attach::AttachSocketPath(tmp / "run", 5);
  const int result = RunInChild([&] {
    // Never destroyed, and reachable from static storage so a leak checker
    // at exit does not count it.
    static auto* waitSet = new attach_test::RecordingWaitSet;
    static auto* server = new AttachServer(*waitSet, attach_test::TestClock, geteuid());
    if (!server->Listen(tmp / "run", 5).empty()) return 1;
    if (RunInChild([&] { GetParam().leave(); return 0; }) < 0) return 2;
    if (!Exists(path)) return 3;  // the door's child must leave it alone
    GetParam().leave();
    return 4;
  });
  EXPECT_EQ(result, GetParam().childResult);
  EXPECT_FALSE(Exists(path));
}

INSTANTIATE_TEST_SUITE_P(Ways, AttachExitPathTest,
                         ::testing::Values(ExitPathCase{"Exit", [] { std::exit(0); }, 0},
                                           ExitPathCase{"FatalSignal", [] { raise(SIGQUIT); }, 1000 + SIGQUIT}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(AttachTerminalTest, ServesOnceTheNodeIsKnownAndIsHeadlessOnlyWithoutAViewer) {
  TempDir tmp;
  attach_test::RecordingWaitSet waitSet;
  tmp.Write("blocked", "a file where the first directory should be");
  AttachTerminal terminal(waitSet, attach_test::TestClock, geteuid(), {tmp / "blocked", tmp / "second"});
  EXPECT_FALSE(terminal.server().Listening());
  terminal.SetNodeNumber(2);
  EXPECT_EQ(terminal.server().SocketPath(), tmp / "second/node2.sock");
  EXPECT_TRUE(terminal.Headless());

  TestViewer viewer(ConnectTo(terminal.server().SocketPath()));
  Screen screen;
  terminal.Show(screen, 0, 0);
  EXPECT_FALSE(terminal.Headless());
  viewer.SendKeys(std::string("\0D", 2));  // F10
  std::string keys;
  terminal.TakeKeys(keys);
  EXPECT_EQ(keys, std::string("\0D", 2));
}

// What fd 2 receives while `run` runs.
std::string StandardErrorOf(const std::function<void()>& run) {
  int captured[2];
  if (pipe2(captured, O_NONBLOCK) != 0) std::abort();
  const int saved = dup(STDERR_FILENO);
  dup2(captured[1], STDERR_FILENO);
  run();
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(captured[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = read(captured[0], buffer, sizeof buffer)) > 0;) text.append(buffer, got);
  close(captured[0]);
  return text;
}

struct NoViewerCase {
  const char* name;
  // Makes every directory unusable for node 1; the terminal serves from
  // tmp/first, then tmp/second.
  void (*arrange)(const TempDir&, AttachServer& otherDoor);
  const char* reason;
};
void PrintTo(const NoViewerCase& c, std::ostream* os) { *os << c.name; }

class AttachTerminalNoViewerTest : public ::testing::TestWithParam<NoViewerCase> {};

// The call goes on without a viewer, but the sysop learns why at once (on
// standard error, and from the door in the log) rather than from a viewer
// that finds nothing.
TEST_P(AttachTerminalNoViewerTest, SaysWhyOnce) {
  TempDir tmp;
  attach_test::RecordingWaitSet waitSet;
  AttachServer otherDoor(waitSet, attach_test::TestClock, geteuid());
  GetParam().arrange(tmp, otherDoor);
  AttachTerminal terminal(waitSet, attach_test::TestClock, geteuid(), {tmp / "first", tmp / "second"});
  std::string returned;
  const std::string said = StandardErrorOf([&] { returned = terminal.SetNodeNumber(1); });
  EXPECT_FALSE(terminal.server().Listening());
  EXPECT_NE(returned.find(GetParam().reason), std::string::npos) << returned;
  EXPECT_EQ(said, "tvvantor: no viewer can attach to node 1: " + returned + "\n");
  Screen screen;
  EXPECT_EQ(StandardErrorOf([&] { terminal.Show(screen, 0, 0); }), "") << "said once, not at every poll";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttachTerminalNoViewerTest,
    ::testing::Values(NoViewerCase{"EveryDirectoryUnfit",
                                   [](const TempDir& home, AttachServer&) {
                                     home.Write("first", "a file");
                                     home.MakeDir("second");
                                     chmod((home / "second").c_str(), 0755);
                                   },
                                   "second is open to other users"},
                      // Two installations under one user, each with a node 1.
                      NoViewerCase{"AnotherDoorOnTheNode",
                                   [](const TempDir& home, AttachServer& other) {
                                     ASSERT_EQ(other.Listen(home / "first", 1), "");
                                   },
                                   "node1.sock: another door is serving this node"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(AttachTerminalTest, NodeServedByAnotherDoorIsNotServedAgainElsewhere) {
  TempDir tmp;
  attach_test::RecordingWaitSet waitSet;
  AttachServer other(waitSet, attach_test::TestClock, geteuid());
  ASSERT_EQ(other.Listen(tmp / "first", 1), "");
  AttachTerminal terminal(waitSet, attach_test::TestClock, geteuid(), {tmp / "first", tmp / "second"});
  terminal.SetNodeNumber(1);
  EXPECT_FALSE(terminal.server().Listening());
  EXPECT_FALSE(Exists(tmp / "second/node1.sock"));
  EXPECT_TRUE(Exists(other.SocketPath()));
}

}  // namespace
