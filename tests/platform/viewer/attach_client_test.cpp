// The sysop's viewer on a pseudo-terminal against a door's server in this
// process: keys typed reach the door as PC key codes, Ctrl-] detaches, the
// screen and the detach hint are drawn, and every way it cannot attach ends
// with the reason and exit code 1.
#include "platform/viewer/attach_client.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>

#include "attach_test_support.h"
#include "platform/console_test_screen.h"
#include "platform/viewer/attach_directory.h"
#include "platform/viewer/attach_server.h"
#include "support/temp_dir.h"

namespace {

using attach_test::TestViewer;

// The number also stands as text in the expected messages ("belongs to user 65534", "user 65534"),
// so the two change together.
constexpr uid_t kOtherUser = 65534;  // nobody

// Bytes waiting on a descriptor, read without waiting.
std::string ReadWaiting(int fd) {
  std::string bytes;
  char buffer[4096];
  // The zero-timeout poll before each read keeps this from blocking on the message pipe, whose
  // write end the test itself holds open. The loop ends when nothing waits, and also at end of
  // file or on an error.
  for (;;) {
    pollfd in{fd, POLLIN, 0};
    if (poll(&in, 1, 0) <= 0) break;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

// RunAttachClient blocks, so it runs in its own thread while the test thread works the server and
// plays the sysop at the pseudo-terminal's master end. The two threads exchange results through
// the atomics `finished` and `exitCode`; `keys` and `drawn` belong to the test thread alone.
class AttachClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 80;
    // openpty was given no window size, so the 30 rows and 80 columns must be set before a client
    // starts.
    ioctl(slave, TIOCSWINSZ, &size);
    // Messages get a pipe of their own, apart from the screen drawn on the terminal, so a test can
    // compare their exact text.
    ASSERT_EQ(pipe2(messages, O_CLOEXEC), 0);
    setup.node = 1;
    setup.inputFd = slave;
    setup.outputFd = slave;
    setup.messageFd = messages[1];
    setup.terminalName = "xterm";
    setup.directories = {tmp / "run"};
    setup.answerMilliseconds = 3000;
    Paint(screen, 30, 10, "vOSK's Tv-Vantor", 0x1E);
  }
  void TearDown() override {
    // The client thread still uses the slave and the message pipe, so it must end before they are
    // closed. A test that has joined it already leaves nothing to join; one that stopped at a
    // failed ASSERT is joined here.
    if (client.joinable()) client.join();
    close(master);
    close(slave);
    close(messages[0]);
    close(messages[1]);
  }

  void StartClient() {
    client = std::thread([this] {
      exitCode = RunAttachClient(setup);
      // Set after the exit code, so whoever sees `finished` also sees the final code.
      finished = true;
    });
  }

  // Serves the door and reads the viewer's terminal until `done` holds or the
  // client has ended (at most about five seconds).
  template <typename Done>
  bool ServeUntil(Done done) {
    // One round lets the server work, collects the door's keys, empties the terminal and sleeps a
    // millisecond. A `done` that always returns false therefore means "serve until the client
    // ends".
    for (int i = 0; i < 5000; ++i) {
      server.Show(screen, 0, 0);
      server.TakeKeys(keys);
      // Text piles up over the rounds, so a string split between two reads is still found. Reading
      // also keeps the terminal's buffer from filling up and blocking the client's writes.
      drawn += ReadWaiting(master);
      if (done()) return true;
      // The client may have ended after `done` was asked, so it is asked once more before giving
      // up.
      if (finished) return done();
      poll(nullptr, 0, 1);
    }
    return false;
  }

  // Reading takes the text out of the pipe: a second call returns only what came since, so a test
  // that needs it twice keeps a copy.
  std::string Message() { return ReadWaiting(messages[0]); }

  // Members are destroyed in reverse order, so the directory outlives the server whose socket lies
  // in it, and `waitSet` exists before the server is built with it.
  TempDir tmp;
  attach_test::RecordingWaitSet waitSet;
  AttachServer server{waitSet, attach_test::TestClock, geteuid()};
  Screen screen;
  int master = -1, slave = -1;
  int messages[2] = {-1, -1};
  AttachClientSetup setup;
  std::thread client;
  std::atomic<bool> finished = false;
  std::atomic<int> exitCode = -1;
  std::string keys;
  std::string drawn;
};

TEST_F(AttachClientTest, KeysReachTheDoorAsLocalKeysAndCtrlBracketDetaches) {
  ASSERT_EQ(server.Listen(tmp / "run", 1), "");
  StartClient();
  // Keys are typed only after the door's screen has appeared, which proves the viewer is attached.
  ASSERT_TRUE(ServeUntil([&] { return drawn.find("vOSK's Tv-Vantor") != std::string::npos; })) << drawn;
  EXPECT_NE(drawn.find("Ctrl-] detaches"), std::string::npos);

  // F1, Up, a letter, Alt-J: as a door started on this terminal reads them.
  const std::string typed = "\x1bOP\x1b[Ax\x1bj";
  ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  // F1 is \0 and ';', Up is \0 and 'H', the letter is itself and Alt-J is \0 and '$': 2 + 2 + 1 +
  // 2 = 7 bytes. The length is given because a plain C string would end at the first zero.
  const std::string expected("\0;\0Hx\0$", 7);
  ASSERT_TRUE(ServeUntil([&] { return keys.size() >= expected.size(); }));
  EXPECT_EQ(keys, expected);

  ASSERT_EQ(write(master, "\x1d", 1), 1);
  ASSERT_TRUE(ServeUntil([&] { return finished && !server.HasViewer(); }));
  EXPECT_EQ(exitCode, 0);
  EXPECT_NE(Message().find("detached from node 1; its door goes on"), std::string::npos);
  EXPECT_TRUE(server.Listening());
  EXPECT_EQ(keys, expected);  // the detach key itself is not the door's
}

TEST_F(AttachClientTest, DoorEndingEndsTheViewer) {
  ASSERT_EQ(server.Listen(tmp / "run", 1), "");
  StartClient();
  ASSERT_TRUE(ServeUntil([&] { return server.HasViewer(); }));
  server.Stop();
  // No more rounds are served after Stop, so the client has to notice the end of the door by
  // itself.
  client.join();
  EXPECT_EQ(exitCode, 0);
  EXPECT_NE(Message().find("the door on node 1 has ended"), std::string::npos);
}

TEST_F(AttachClientTest, SecondViewerIsToldWhy) {
  ASSERT_EQ(server.Listen(tmp / "run", 1), "");
  TestViewer first(attach_test::ConnectTo(server.SocketPath()));
  // The first viewer must hold the node before the client starts, or the client could be the one
  // let in.
  server.Show(screen, 0, 0);
  ASSERT_TRUE(server.HasViewer());
  StartClient();
  ServeUntil([&] { return false; });
  EXPECT_TRUE(finished);
  EXPECT_EQ(exitCode, 1);
  EXPECT_NE(Message().find("node 1 already has a viewer attached"), std::string::npos);
}

// The refusal goes to the sysop's terminal: a control sequence in it would
// act there, so it is shown without them.
TEST_F(AttachClientTest, RefusalIsShownWithoutControlCharacters) {
  // A hand-made listener takes the server's place so that the test chooses the refusal's bytes.
  // The directory must still be private, or the client would stop there with another message.
  ASSERT_EQ(attach::PrepareAttachDirectory(tmp / "run", geteuid()), "");
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = tmp / "run/node1.sock";
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  StartClient();
  const int door = accept(listener, nullptr, nullptr);
  // The literal is split after \x07 because the 'a' of "away" is a hex digit and would be read as
  // part of the escape.
  const std::string frame = attach::EncodeFrame(attach::FrameType::Refused, "go \x1b]2;owned\x07" "away\r\n");
  ASSERT_EQ(write(door, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
  // The door's end stays open until the client is done, so it is the refusal that ends the client
  // and not a hang-up.
  client.join();
  close(door);
  close(listener);
  EXPECT_EQ(exitCode, 1);
  // Escape, bell and carriage return are gone, but the printable rest of the sequence stays as
  // ordinary text.
  EXPECT_EQ(Message(), "tvvantor: go ]2;ownedaway\n");
}

struct NoDoorCase {
  const char* name;
  void (*make)(const TempDir&);
  const char* reason;
};
// googletest finds this by argument-dependent lookup and names the case in its output instead of
// dumping the struct's bytes.
void PrintTo(const NoDoorCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class AttachClientNoDoorTest : public AttachClientTest, public ::testing::WithParamInterface<NoDoorCase> {};

TEST_P(AttachClientNoDoorTest, EndsWithTheReason) {
  GetParam().make(tmp);
  // Called on the test thread with nobody serving, so each case must end without help from a door.
  EXPECT_EQ(RunAttachClient(setup), 1);
  const std::string message = Message();
  EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttachClientNoDoorTest,
    ::testing::Values(NoDoorCase{"NoSocket", [](const TempDir&) {}, "no headless door serves node 1"},
                      NoDoorCase{"StaleSocket",
                                 [](const TempDir& home) {
                                   // The directory has to pass the client's check, so that the
                                   // dead socket is what it trips over.
                                   attach::PrepareAttachDirectory(home / "run", geteuid());
                                   attach_test::LeaveStaleSocket(home / "run/node1.sock");
                                 },
                                 "no door answers"},
                      NoDoorCase{"DirectoryOpenToOthers",
                                 [](const TempDir& home) {
                                   home.MakeDir("run");
                                   chmod((home / "run").c_str(), 0777);
                                 },
                                 "is open to other users"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A door is serving, but from a directory someone else could have made or
// swapped: the viewer never connects, so nothing the sysop types can reach
// whoever listens there.
struct PlantedDirectoryCase {
  const char* name;
  // Must leave the server listening, which the test asserts: the refusal then cannot come from a
  // missing door.
  void (*make)(const TempDir&, AttachServer&);
  const char* reason;
  bool needsRoot;
};
void PrintTo(const PlantedDirectoryCase& c, std::ostream* os) { *os << c.name; }

class AttachClientPlantedDirectoryTest : public AttachClientTest,
                                       public ::testing::WithParamInterface<PlantedDirectoryCase> {};

TEST_P(AttachClientPlantedDirectoryTest, NeverConnects) {
  if (GetParam().needsRoot && geteuid() != 0) GTEST_SKIP() << "needs root to give a directory away";
  GetParam().make(tmp, server);
  ASSERT_TRUE(server.Listening());
  StartClient();
  bool attached = false;
  // `attached` stays true once set, so a viewer that came and went still counts.
  ServeUntil([&] { return (attached = attached || server.HasViewer()); });
  if (!finished) {
    ASSERT_EQ(write(master, "\x1d", 1), 1);  // detach, so the test can end
  }
  ServeUntil([&] { return false; });
  EXPECT_FALSE(attached);
  EXPECT_EQ(exitCode, 1);
  const std::string message = Message();
  EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AttachClientPlantedDirectoryTest,
    ::testing::Values(PlantedDirectoryCase{"OpenToOthers",
                                         [](const TempDir& home, AttachServer& s) {
                                           // The door listens while the directory is still
                                           // private; only then is it opened, so the client is the
                                           // one that meets mode 0755.
                                           s.Listen(home / "run", 1);
                                           chmod((home / "run").c_str(), 0755);
                                         },
                                         "is open to other users", false},
                      PlantedDirectoryCase{"SymbolicLink",
                                         [](const TempDir& home, AttachServer& s) {
                                           s.Listen(home / "elsewhere", 1);
                                           // The socket can be reached through the link, so only a
                                           // check of the link itself keeps the client away.
                                           symlink((home / "elsewhere").c_str(), (home / "run").c_str());
                                         },
                                         "is a symbolic link", false},
                      PlantedDirectoryCase{"AnotherUsers",
                                         [](const TempDir& home, AttachServer& s) {
                                           s.Listen(home / "run", 1);
                                           if (chown((home / "run").c_str(), kOtherUser, kOtherUser) != 0) std::abort();
                                         },
                                         "belongs to user 65534", true}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A socket in the sysop's own directory, listened on by a process of another
// user (root could have put it there): the viewer hangs up before it takes
// anything from it or sends it anything.
TEST_F(AttachClientTest, ADoorOfAnotherUserIsNotTrusted) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  ASSERT_EQ(attach::PrepareAttachDirectory(tmp / "run", geteuid()), "");
  const std::string path = attach::AttachSocketPath(tmp / "run", 1);
  int listening[2];
  ASSERT_EQ(pipe(listening), 0);
  // Forked before the client thread starts. The child leaves by _exit, skipping the fixture's
  // cleanup, and its code names the step that failed: 10 bind, 11 identity or listen, 12 no
  // connection, 13 a silent open viewer, 14 bytes received.
  const pid_t impostor = fork();
  if (impostor == 0) {
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Bound while still root, since the other user may not write in this directory. The group
    // changes before the user, because after setuid the right to change it is gone.
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(10);
    // The credentials a viewer sees are those of whoever called listen().
    if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0 || listen(listener, 1) != 0) _exit(11);
    (void)write(listening[1], "L", 1);
    pollfd waiting{listener, POLLIN, 0};
    if (poll(&waiting, 1, 5000) != 1) _exit(12);
    const int viewer = accept(listener, nullptr, nullptr);
    // A proper welcome and a screen, so a client that skipped the credentials check would have all
    // it needs to attach.
    const std::string welcome = attach::EncodeFrame(attach::FrameType::Welcome, "\x01") +
                                attach::EncodeFrame(attach::FrameType::Cells, attach::EncodeCells(nullptr, Screen(), 0, 0));
    (void)send(viewer, welcome.data(), welcome.size(), MSG_NOSIGNAL);
    char got;
    pollfd in{viewer, POLLIN, 0};
    if (poll(&in, 1, 5000) != 1) _exit(13);
    // The viewer closed without a word (a reset when it left the welcome unread).
    _exit(recv(viewer, &got, 1, 0) > 0 ? 14 : 0);
  }
  // With the parent's write end closed, a child that dies early gives the read below an end of
  // file instead of a wait without end.
  close(listening[1]);
  char ready;
  ASSERT_EQ(read(listening[0], &ready, 1), 1);
  close(listening[0]);
  StartClient();
  for (int i = 0; i < 3000 && !finished; ++i) poll(nullptr, 0, 1);
  if (!finished) {
    // If the client did attach, the 'x' reaches the child, which then exits with 14 and fails the
    // test.
    const std::string typed = "x\x1d";  // a key for the impostor, then detach
    ASSERT_EQ(write(master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  }
  client.join();
  int status = 0;
  waitpid(impostor, &status, 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
  EXPECT_EQ(exitCode, 1);
  const std::string message = Message();
  EXPECT_NE(message.find("user 65534"), std::string::npos) << message;
}

TEST_F(AttachClientTest, NeedsATerminal) {
  ASSERT_EQ(server.Listen(tmp / "run", 1), "");
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // Only the input is swapped; the output is still a terminal, so it is the input that brings the
  // refusal.
  setup.inputFd = pipeFds[0];
  EXPECT_EQ(RunAttachClient(setup), 1);
  EXPECT_NE(Message().find("needs a terminal"), std::string::npos);
  EXPECT_FALSE(server.HasViewer());
  close(pipeFds[0]);
  close(pipeFds[1]);
}

}  // namespace
