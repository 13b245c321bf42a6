// The built doorhost with real telnet callers over TCP: each connection gets
// the lowest free node with a guest's drop files (a remote ANSI call with the
// configured time limit) and its own door; a node is free again once its door
// ends; a caller beyond the last node is turned away; SIGTERM stops every door
// in order; the guests' terminal and character set are the ones asked for;
// bad options are refused before anything is written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <filesystem>
#include <regex>

#include "faults_socket_call.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;

std::string DoorhostBinary() { return (std::filesystem::path(TVV_DOOR_BINARY).parent_path() / "doorhost").string(); }

constexpr std::size_t kUserOnRecord = 214;
constexpr std::size_t kTimeLimitAt = 1293;
constexpr std::size_t kBaudRateAt = 0;
constexpr std::size_t kAttributeAt = 675;   // bit 3: ANSI
constexpr std::size_t kAttribute2At = 676;  // bit 1: AVATAR

int Word(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// The caller on line n of USERON.BBS ("" for a free line), and its line byte.
std::pair<std::string, int> UserOnLine(const std::string& userOn, int line) {
  const std::size_t at = static_cast<std::size_t>(line - 1) * kUserOnRecord;
  if (userOn.size() < at + kUserOnRecord) return {"<no record>", -1};
  const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(userOn[at]), 35);
  return {userOn.substr(at + 1, length), static_cast<unsigned char>(userOn[at + 72])};
}

// doorhost running, its report read line by line. Every wait of a test on
// it (for a report line, or for what its callers see) shares one limit for
// the whole run, generous enough for a sanitizer build on a busy machine,
// rather than a short one per step.
class Doorhost {
 public:
  static constexpr auto kRunLimit = std::chrono::seconds(90);

  Doorhost(const std::string& bbs, std::vector<std::string> options)
      : deadline_(std::chrono::steady_clock::now() + kRunLimit) {
    std::vector<std::string> argv = {DoorhostBinary(), "--bbs", bbs, "--port", "0", "--door-files",
                                     std::string(TVV_SOURCE_DIR) + "/data/door"};
    argv.insert(argv.end(), options.begin(), options.end());
    // The doors serve their viewers from beside the BBS, not from the one
    // directory every test (and anyone else on the machine) shares.
    running_ = StartProgram(argv, "", {{"XDG_RUNTIME_DIR", std::filesystem::path(bbs).parent_path().string()}});
    const std::smatch port = WaitForReport(std::regex("listening on 127\\.0\\.0\\.1:(\\d+)"));
    port_ = port.empty() ? 0 : std::stoi(port[1]);
  }
  ~Doorhost() {
    if (running_.pid > 0 && !stopped_) Stop();
  }
  int port() const { return port_; }
  // What is left of the run's time, in whole seconds (at least 1), for a
  // caller's wait.
  int SecondsLeft() const { return e2e::SecondsLeft(deadline_); }

  // The next report line that matches, read as doorhost writes it; empty
  // when none comes within the run's time.
  std::smatch WaitForReport(const std::regex& pattern) {
    while (const std::string* line = NextLine(deadline_)) {
      std::smatch m;
      if (std::regex_search(*line, m, pattern)) return m;
    }
    return {};
  }
  // The next report line, whatever it says; null when none comes in time.
  const std::string* NextLine(std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      std::size_t end;
      while ((end = pending_.find('\n')) != std::string::npos) {
        lines_.push_back(pending_.substr(0, end));
        pending_.erase(0, end + 1);
      }
      if (next_ < lines_.size()) return &lines_[next_++];
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return nullptr;
      pollfd p{running_.outFd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(running_.outFd, buffer, sizeof buffer);
      if (got <= 0) return nullptr;
      pending_.append(buffer, static_cast<std::size_t>(got));
    }
  }
  // The node doorhost gave the next caller to connect.
  int NextSeatedNode() {
    const std::smatch m = WaitForReport(std::regex("node (\\d+): Guest \\d+ from 127\\.0\\.0\\.1:\\d+, door \\d+"));
    return m.empty() ? 0 : std::stoi(m[1]);
  }
  std::string Report() const {
    std::string all;
    for (const std::string& line : lines_) all += line + "\n";
    return all + pending_;
  }

  // SIGTERM, as a sysop stops it; its exit code.
  int Stop() {
    stopped_ = true;
    kill(running_.pid, SIGTERM);
    const Outcome outcome = Finish(running_);
    pending_ += outcome.standardOutput;
    return outcome.exitCode;
  }

 private:
  std::chrono::steady_clock::time_point deadline_;
  Running running_;
  int port_ = 0;
  bool stopped_ = false;
  std::string pending_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// A telnet caller connected over TCP.
class TcpCaller : public TelnetLine {
 public:
  explicit TcpCaller(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      Attach(fd);
    } else {
      close(fd);
    }
  }
};

class DoorhostTest : public ::testing::Test {
 protected:
  std::string Bbs() const { return dir / "bbs"; }
  std::string Read(const std::string& relative) const { return dir.Read("bbs/" + relative); }
  TempDir dir;
};

TEST_F(DoorhostTest, CallersGetTheLowestFreeNodeWithAGuestsDropFiles) {
  Doorhost host(Bbs(), {"--time-left", "7"});
  ASSERT_NE(host.port(), 0) << host.Report();
  TcpCaller first(host.port()), second(host.port()), third(host.port());
  std::vector<int> seated = {host.NextSeatedNode(), host.NextSeatedNode(), host.NextSeatedNode()};
  std::sort(seated.begin(), seated.end());
  EXPECT_EQ(seated, (std::vector<int>{1, 2, 3})) << host.Report();
  for (TelnetLine* caller : {&first, &second, &third}) {
    EXPECT_TRUE(caller->WaitFor(ListingShown)) << caller->screen.Dump();
  }

  // Each guest on their own line, so each door knows its node.
  const std::string userOn = Read("RA/USERON.BBS");
  for (int line = 1; line <= 3; ++line) {
    EXPECT_EQ(UserOnLine(userOn, line), std::make_pair("Guest " + std::to_string(line), line));
  }
  EXPECT_EQ(UserOnLine(userOn, 4), std::make_pair(std::string(), 4));
  const std::string exitInfo = Read("nodes/NODE2/EXITINFO.BBS");
  ASSERT_GE(exitInfo.size(), kTimeLimitAt + 2);
  EXPECT_EQ(Word(exitInfo, kTimeLimitAt), 7);
  EXPECT_NE(Word(exitInfo, kBaudRateAt), 0) << "a guest's call is a remote one";
  EXPECT_TRUE(std::filesystem::exists(Bbs() + "/RA/SEMA/UserDoes.2"));

  // The first caller hangs up: node 1 is free again and the next caller gets it.
  first.CloseLine();
  EXPECT_FALSE(host.WaitForReport(std::regex("node 1: door ended, exit code 0")).empty()) << host.Report();
  EXPECT_EQ(UserOnLine(Read("RA/USERON.BBS"), 1), std::make_pair(std::string(), 1));
  TcpCaller fourth(host.port());
  EXPECT_EQ(host.NextSeatedNode(), 1) << host.Report();
  EXPECT_TRUE(fourth.WaitFor(ListingShown)) << fourth.screen.Dump();
  EXPECT_EQ(UserOnLine(Read("RA/USERON.BBS"), 1), std::make_pair(std::string("Guest 1"), 1));

  const std::string log = Read("RA/RA.LOG");
  for (const char* node : {"RA01", "RA02", "RA03"}) {
    EXPECT_THAT(log, HasSubstr(std::string(node) + " User Enters vOSK's Tv-Vantor")) << node;
  }
  EXPECT_THAT(log, HasSubstr("RA01 Carrier lost."));
}

TEST_F(DoorhostTest, ACallerBeyondTheLastNodeIsTurnedAway) {
  Doorhost host(Bbs(), {"--nodes", "1"});
  ASSERT_NE(host.port(), 0) << host.Report();
  TcpCaller seated(host.port());
  ASSERT_EQ(host.NextSeatedNode(), 1) << host.Report();
  TcpCaller refused(host.port());
  EXPECT_TRUE(refused.WaitForLineEnd(host.SecondsLeft())) << "the line stays open";
  EXPECT_EQ(refused.received(), "All nodes are busy; please call again later.\r\n");
  EXPECT_FALSE(host.WaitForReport(std::regex("turned away 127\\.0\\.0\\.1:\\d+: all 1 nodes busy")).empty());
  EXPECT_TRUE(seated.WaitFor(ListingShown, host.SecondsLeft())) << "the seated caller keeps the node";
}

// Callers who hang up at once, many more than there are nodes: each door
// ends soon after it starts, so a node is free again long before the next
// caller in the queue is taken in, and nobody is turned away.
TEST_F(DoorhostTest, DoorsThatEndedFreeTheirNodesForTheCallersStillQueued) {
  constexpr int kNodes = 20, kCalls = 500;
  Doorhost host(Bbs(), {"--nodes", std::to_string(kNodes)});
  ASSERT_NE(host.port(), 0) << host.Report();
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(host.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int call = 0; call < kCalls; ++call) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << call;
    close(fd);
  }
  int seated = 0, turnedAway = 0, ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (seated + turnedAway < kCalls || ended < seated) {
    const std::string* line = host.NextLine(deadline);
    ASSERT_NE(line, nullptr) << seated << " seated, " << turnedAway << " turned away, " << ended << " ended\n"
                             << host.Report();
    if (line->find(": Guest ") != std::string::npos) ++seated;
    if (line->find("turned away") != std::string::npos) ++turnedAway;
    if (line->find("door ended") != std::string::npos) ++ended;
  }
  EXPECT_EQ(turnedAway, 0) << host.Report();
}

TEST_F(DoorhostTest, SigtermStopsEveryDoorInOrder) {
  Doorhost host(Bbs(), {});
  TcpCaller first(host.port()), second(host.port());
  ASSERT_NE(host.NextSeatedNode(), 0);
  ASSERT_NE(host.NextSeatedNode(), 0);
  ASSERT_TRUE(first.WaitFor(ListingShown));
  ASSERT_TRUE(second.WaitFor(ListingShown));
  const std::string before = Read("nodes/NODE1/EXITINFO.BBS");

  EXPECT_EQ(host.Stop(), 0);
  const std::string report = host.Report();
  EXPECT_THAT(report, HasSubstr("node 1: door ended, exit code 0"));
  EXPECT_THAT(report, HasSubstr("node 2: door ended, exit code 0"));
  EXPECT_THAT(report, HasSubstr("doorhost: stopped"));
  EXPECT_TRUE(first.WaitForLineEnd());
  EXPECT_TRUE(second.WaitForLineEnd());
  EXPECT_FALSE(std::filesystem::exists(Bbs() + "/RA/SEMA/UserDoes.1"));
  EXPECT_FALSE(std::filesystem::exists(Bbs() + "/RA/SEMA/UserDoes.2"));
  // Written back: the status-line page the door runs on (10, the whole screen).
  const std::string after = Read("nodes/NODE1/EXITINFO.BBS");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[2263], '\x0a');
  EXPECT_THAT(Read("RA/RA.LOG"), ::testing::Not(HasSubstr("Carrier lost.")));
}

// A restart keeps what callers saved: the door files are copied in only
// when the door's directory has no listing yet.
TEST_F(DoorhostTest, ARestartKeepsTheListing) {
  {
    Doorhost first(Bbs(), {});
    ASSERT_NE(first.port(), 0) << first.Report();
  }
  ASSERT_TRUE(std::filesystem::exists(Bbs() + "/DOOR/Tvvantor.ANS"));
  const std::string saved = "Saved by a caller\r\n";
  dir.Write("bbs/DOOR/TvProg.Dat", saved);
  Doorhost second(Bbs(), {});
  ASSERT_NE(second.port(), 0) << second.Report();
  EXPECT_EQ(Read("DOOR/TvProg.Dat"), saved);
}

// The guests' terminal as asked: the caller's flags in the drop file, and
// what reaches the caller's screen.
struct EmulationRow {
  const char* name;
  bool ansi;
  bool avatar;
  const char* shown;  // on the caller's screen once the listing is there
};
void PrintTo(const EmulationRow& c, std::ostream* os) { *os << c.name; }

class DoorhostEmulationTest : public DoorhostTest, public ::testing::WithParamInterface<EmulationRow> {};

TEST_P(DoorhostEmulationTest, GuestsGetTheTerminalAskedFor) {
  Doorhost host(Bbs(), {"--emulation", GetParam().name});
  TcpCaller caller(host.port());
  ASSERT_EQ(host.NextSeatedNode(), 1) << host.Report();
  EXPECT_TRUE(caller.WaitForText(GetParam().shown)) << caller.screen.Dump();
  const std::string exitInfo = Read("nodes/NODE1/EXITINFO.BBS");
  ASSERT_GE(exitInfo.size(), kAttribute2At + 1);
  EXPECT_EQ((exitInfo[kAttributeAt] & 0x08) != 0, GetParam().ansi);
  EXPECT_EQ((exitInfo[kAttribute2At] & 0x02) != 0, GetParam().avatar);
  const bool screenCodes = caller.received().find_first_of("\x16\x1b") != std::string::npos;
  EXPECT_EQ(screenCodes, GetParam().ansi || GetParam().avatar);
}

INSTANTIATE_TEST_SUITE_P(Terminals, DoorhostEmulationTest,
                         ::testing::Values(EmulationRow{"plain", false, false, "[EXiT]  WRiTE"},
                                           EmulationRow{"avatar", true, true, "Welcome To"}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// The door started with --utf8: the welcome line's gamma, 0xE2 in code
// page 437, reaches the caller as UTF-8.
TEST_F(DoorhostTest, CharsetUtf8StartsTheDoorForAUtf8Terminal) {
  Doorhost host(Bbs(), {"--charset", "utf8"});
  TcpCaller caller(host.port());
  ASSERT_EQ(host.NextSeatedNode(), 1) << host.Report();
  EXPECT_TRUE(caller.WaitFor([&](const CallerScreen&) { return caller.received().find("\xce\x93") != std::string::npos; }))
      << caller.screen.Dump();
  EXPECT_EQ(caller.received().find("\xe2."), std::string::npos);
}

// The door started with --charset auto: its first bytes ask the caller's
// terminal, and a terminal that never answers gets code page 437.
TEST_F(DoorhostTest, CharsetAutoStartsEachDoorAskingItsCaller) {
  Doorhost host(Bbs(), {"--charset", "auto"});
  TcpCaller caller(host.port());
  ASSERT_EQ(host.NextSeatedNode(), 1) << host.Report();
  EXPECT_TRUE(caller.WaitForText("Welcome To")) << caller.screen.Dump();
  EXPECT_TRUE(caller.received().starts_with("\r\xc3\xa9\x1b[6n")) << caller.received().substr(0, 16);
  EXPECT_EQ(caller.received().find("\xce\x93"), std::string::npos);
}

struct BadOptions {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};
void PrintTo(const BadOptions& c, std::ostream* os) { *os << c.name; }

class DoorhostOptionsTest : public ::testing::TestWithParam<BadOptions> {};

TEST_P(DoorhostOptionsTest, RefusedWithExitCodeTwoAndNothingWritten) {
  TempDir dir;
  std::vector<std::string> argv = {DoorhostBinary()};
  for (const std::string& arg : GetParam().args) argv.push_back(arg == "BBS" ? dir / "bbs" : arg);
  const Outcome outcome = RunProgram(argv, "", {});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_THAT(outcome.standardError, HasSubstr(GetParam().message));
  EXPECT_THAT(outcome.standardError, HasSubstr("usage: doorhost"));
  EXPECT_FALSE(dir.Exists("bbs"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DoorhostOptionsTest,
    ::testing::Values(BadOptions{"NoBbs", {"--port", "0"}, "--bbs DIR is required"},
                      BadOptions{"NoNodes", {"--bbs", "BBS", "--nodes", "0"}, "--nodes wants a number from 1 to 255"},
                      BadOptions{"TooManyNodes", {"--bbs", "BBS", "--nodes=256"}, "--nodes wants a number"},
                      BadOptions{"PortNotANumber", {"--bbs", "BBS", "--port", "23x"}, "--port wants a number"},
                      BadOptions{"ZeroMinutes", {"--bbs", "BBS", "--time-left", "0"}, "--time-left wants a number"},
                      BadOptions{"MissingValue", {"--bbs", "BBS", "--port"}, "--port wants a value"},
                      BadOptions{"UnknownEmulation", {"--bbs", "BBS", "--emulation", "vt100"},
                                 "--emulation wants one of ansi, avatar, plain, not \"vt100\""},
                      BadOptions{"UnknownCharset", {"--bbs", "BBS", "--charset=latin1"},
                                 "--charset wants one of cp437, utf8, auto, not \"latin1\""},
                      BadOptions{"Unknown", {"--bbs", "BBS", "--colour"}, "unknown option \"--colour\""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace e2e
