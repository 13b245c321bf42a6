// Whole calls of the built door started as present-day BBS packages start
// it: the drop file in a per-node directory, the door in its own directory
// told where the drop file is (--drop-file), the caller by a connection the
// door makes back to the BBS, on an inherited socket or on a
// pseudo-terminal, and Remote Access drop files in a named directory; a
// hang-up on the pseudo-terminal; start-up failures told to the sysop; the
// socket of a BBS that has handled telnet itself (--raw); keys in UTF-8
// for a BBS that converts the door's output itself (--utf8-keys); and WWIV's
// chains, run through bash with comm type 0 and the seconds left.
#include <gtest/gtest.h>

#include <chrono>
#include <cctype>

#include "door32_support.h"
#include "door_lifecycle_support.h"

namespace door32_e2e {
namespace {

constexpr const char* kRight = "\x1b[C";
constexpr const char* kDown = "\x1b[B";
constexpr std::size_t kTimeOfCreation = 1307;  // in EXITINFO.BBS

// An ANSI caller on node 3, the line as the BBS names it.
std::vector<std::string> Door32Lines(const std::string& commType, const std::string& handle) {
  return {commType, handle, "115200", "Sample BBS 1.0", "1", "Joe Caller", "Joe", "100", "45", "1", "3"};
}

// Whether text starts with the pattern, 'd' in it standing for any digit.
bool StartsLike(std::string_view text, std::string_view pattern) {
  if (text.size() < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

bool ListingReady(const e2e::CallerScreen& screen, const std::string& topTitle) {
  const int top = screen.Find(topTitle).second;
  const int marquee = screen.Find("Welcome To").second;
  return top != 0 && marquee != 0 && (marquee == 10 || marquee >= top);
}

// From the listing to the entry form, the title typed, channel, day and
// time chosen, and the entry saved: back on the listing with it on top
// (shown as `shown`, when the door stores the title other than typed).
::testing::AssertionResult SaveAnEntry(Door32Call& call, const std::string& title, std::string shown = "") {
  if (shown.empty()) shown = title;
  e2e::CallerScreen& screen = call.screen;
  call.Send(kRight);
  call.Send("\r");
  if (!call.WaitFor([&] { return screen.Find("Title   :").first != 0 && screen.Cursor() == std::make_pair(17, 13); }))
    return ::testing::AssertionFailure() << "no entry form\n" << screen.Dump();
  call.Send(title + "\r\r");
  if (!call.WaitForText("Ch 5")) return ::testing::AssertionFailure() << "no channels\n" << screen.Dump();
  call.Send(std::string(kDown) + "\rSunday\r21:15\r");
  if (!call.WaitForText("SaVE?")) return ::testing::AssertionFailure() << "no save question\n" << screen.Dump();
  call.Send(std::string(kRight) + "\r");
  if (!call.WaitFor([&] { return ListingReady(screen, shown); }))
    return ::testing::AssertionFailure() << "entry not on the listing\n" << screen.Dump();
  return ::testing::AssertionSuccess();
}

// A whole call: the listing, an entry saved, EXiT chosen, the closing
// screen, and the door's exit code 0.
::testing::AssertionResult WholeCall(Door32Call& call, const std::string& title, const std::string& shown = "") {
  if (!call.WaitFor([&] { return ListingReady(call.screen, "Coronation Street"); }))
    return ::testing::AssertionFailure() << "no listing\n" << call.screen.Dump() << call.StandardError();
  if (auto saved = SaveAnEntry(call, title, shown); !saved) return saved;
  call.Send("\r");
  if (!call.WaitForText("See you next time"))
    return ::testing::AssertionFailure() << "no closing screen\n" << call.screen.Dump();
  if (const int exitCode = call.Finish(); exitCode != 0)
    return ::testing::AssertionFailure() << "exit code " << exitCode << "\n" << call.StandardError();
  return ::testing::AssertionSuccess();
}

class BbsPackageCallTest : public ::testing::Test {
 protected:
  std::string Log() { return inst.dir.Read("DOOR/KEMO.LOG"); }
  std::string FirstListing() {
    const std::string all = inst.dir.Read("DOOR/TvProg.Dat");
    return all.substr(0, all.find("\r\n"));
  }
  Door32Installation inst;
};

// How one package starts the door (the sysop's guide gives each recipe).
struct PackageRow {
  const char* name;
  Door32Line line;
  const char* commType;
  const char* handle;
  bool namesTheDirectory;            // --drop-file the node's directory, not the file
  std::vector<std::string> options;  // after --drop-file
  bool raw;                          // the BBS has handled telnet: the caller's bytes come as they are
};
void PrintTo(const PackageRow& c, std::ostream* os) { *os << c.name; }

class DoorInItsOwnDirectory : public BbsPackageCallTest, public ::testing::WithParamInterface<PackageRow> {};

// The BBS writes door32.sys (in small letters, as some do) into the node's
// directory and starts the door in the door's: a whole call, the entry
// saved beside the program, the drop file as the BBS wrote it.
TEST_P(DoorInItsOwnDirectory, WholeCallWithTheDropFileNamed) {
  const PackageRow& row = GetParam();
  inst.WriteDoor32(Door32Lines(row.commType, row.handle), "\r\n", "door32.sys");
  const std::string door32 = inst.dir.Read("NODE1/door32.sys");
  Door32RunOptions options{.line = row.line};
  options.arguments = {"--drop-file", row.namesTheDirectory ? inst.NodeDir() : inst.NodeDir() + "/door32.sys"};
  options.arguments.insert(options.arguments.end(), row.options.begin(), row.options.end());
  options.rawLine = row.raw;
  options.startInDoorDir = true;
  Door32Call call(inst, options);

  ASSERT_TRUE(WholeCall(call, "Own directory"));

  EXPECT_EQ(FirstListing(), "Own directory");
  EXPECT_NE(Log().find("RA03 User Quits vOSK's Tv-Vantor"), std::string::npos) << Log();
  EXPECT_EQ(inst.dir.Read("NODE1/door32.sys"), door32);
  EXPECT_FALSE(inst.dir.Exists("DOOR/TvVantor.Log")) << inst.dir.Read("DOOR/TvVantor.Log");
  for (const char* name : {"DOOR32.SYS", "EXITINFO.BBS", "KEMO.LOG", "TvProg.Dat"})
    EXPECT_FALSE(inst.dir.Exists(std::string("NODE1/") + name)) << name;
  if (row.raw) {
    EXPECT_EQ(call.Received().find('\xff'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Packages, DoorInItsOwnDirectory,
    ::testing::Values(
        // ENiGMA½'s abracadabra module, io: stdio (a pseudo-terminal), and io: socket.
        PackageRow{"StdioOnAPseudoTerminal", Door32Line::PseudoTerminal, "2", "-1", false, {"--stdio"}, false},
        PackageRow{"ConnectBackRaw", Door32Line::ConnectBack, "2", "-1", false, {"--raw"}, true},
        // Synchronet's native DOOR32.SYS program, I/O Method Socket and Standard.
        PackageRow{"DropFileSocketRaw", Door32Line::Socket, "2", "42", true, {"--raw"}, true},
        PackageRow{"StdioOnPipes", Door32Line::Stdio, "2", "42", true, {"--stdio"}, false},
        PackageRow{"SocketHandleOnTheCommandLine", Door32Line::Socket, "2", "42", true, {"--socket", "42", "--raw"}, true},
        // A BBS that hands over its telnet connection as it is.
        PackageRow{"DropFileTelnetSocket", Door32Line::Socket, "2", "42", false, {}, false},
        PackageRow{"DropFileStdio", Door32Line::PseudoTerminal, "0", "-1", false, {}, false}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A BBS that writes Remote Access files: ra-setup's installation (CONFIG.RA
// through RA, EXITINFO.BBS and DORINFO1.DEF in the node's directory), the
// door started in its own directory with the node's directory named.
TEST_F(BbsPackageCallTest, RemoteAccessDropFilesInTheNamedDirectory) {
  const e2e::Outcome setup = e2e::RunProgram({TVV_RA_SETUP_BINARY, inst.dir.path(), "--baud", "38400"}, "", {});
  ASSERT_EQ(setup.exitCode, 0) << setup.standardError;
  // No time of day: the one the door writes back shows.
  std::string exitInfo = inst.dir.Read("NODE1/EXITINFO.BBS");
  exitInfo.replace(kTimeOfCreation, 6, "\x05--:--");
  inst.dir.Write("NODE1/EXITINFO.BBS", exitInfo);
  Door32RunOptions options{.line = Door32Line::Stdio, .arguments = {"--drop-file", inst.NodeDir(), "--stdio"}};
  options.startInDoorDir = true;
  options.environment = {{"RA", inst.dir / "RA"}};
  Door32Call call(inst, options);

  ASSERT_TRUE(WholeCall(call, "Remote Access"));

  EXPECT_EQ(FirstListing(), "Remote Access");
  EXPECT_NE(inst.dir.Read("RA/RA.LOG").find("User Quits vOSK's Tv-Vantor"), std::string::npos);
  // The caller's record went back where it was read, with the time of writing.
  const std::string written = inst.dir.Read("NODE1/EXITINFO.BBS");
  ASSERT_EQ(written.size(), exitInfo.size());
  EXPECT_TRUE(StartsLike(written.substr(kTimeOfCreation, 6), "\x05" "dd:dd")) << written.substr(kTimeOfCreation, 6);
  EXPECT_FALSE(inst.dir.Exists("DOOR/KEMO.LOG"));
  EXPECT_FALSE(inst.dir.Exists("DOOR/TvVantor.Log"));
}

// The caller hangs up while the door waits on the listing: the door on the
// pseudo-terminal takes the carrier as lost and ends in order at once.
TEST_F(BbsPackageCallTest, HangUpOnThePseudoTerminalEndsTheDoorWithinASecond) {
  inst.WriteDoor32(Door32Lines("0", "-1"));
  Door32RunOptions options{.line = Door32Line::PseudoTerminal, .arguments = {"--drop-file", inst.NodeDir()}};
  options.startInDoorDir = true;
  Door32Call call(inst, options);
  ASSERT_TRUE(call.WaitFor([&] { return ListingReady(call.screen, "Coronation Street"); })) << call.screen.Dump();

  const auto hungUp = std::chrono::steady_clock::now();
  call.HangUp();
  const int exitCode = call.Finish();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - hungUp);
  EXPECT_EQ(exitCode, 0) << call.StandardError();
  EXPECT_LT(took.count(), 1000);
  EXPECT_NE(Log().find("RA03 Carrier lost."), std::string::npos) << Log();
}

// A BBS that has handled telnet on the socket itself: with --raw nothing
// of the protocol reaches the caller, from the first byte to the last.
TEST_F(BbsPackageCallTest, RawDropFileSocketCarriesNoTelnet) {
  inst.WriteDoor32(Door32Lines("2", std::to_string(kSocketHandle)));
  Door32RunOptions options{.line = Door32Line::Socket, .arguments = {"--raw"}};
  options.rawLine = true;
  Door32Call call(inst, options);
  ASSERT_TRUE(call.WaitFor([&] { return ListingReady(call.screen, "Coronation Street"); }))
      << call.screen.Dump() << call.StandardError();
  call.Send("\r");
  EXPECT_EQ(call.Finish(), 0) << call.StandardError() << call.screen.Dump();
  const std::string& received = call.Received();
  EXPECT_EQ(received.find('\xff'), std::string::npos) << "telnet command in what the caller got";
  EXPECT_EQ(received.find('\0'), std::string::npos);
  EXPECT_EQ(received.substr(0, 2), "\x1b[");  // the first screen comes first
}

// The BBS converts the door's output to UTF-8 itself and passes the keys on
// as typed: the door sends code page 437 as always, and a typed é is stored
// as 82h.
TEST_F(BbsPackageCallTest, Utf8KeysStoreCodePage437AndLeaveTheOutputAlone) {
  inst.WriteDoor32(Door32Lines("2", std::to_string(kSocketHandle)));
  Door32RunOptions options{.line = Door32Line::Socket, .arguments = {"--raw", "--utf8-keys"}};
  options.rawLine = true;
  Door32Call call(inst, options);
  // Shown on the listing as the PC character, in code page 437.
  ASSERT_TRUE(WholeCall(call, "Caf\xc3\xa9", "Caf\x82"));

  EXPECT_EQ(FirstListing(), "Caf\x82");
  const std::string& received = call.Received();
  EXPECT_NE(received.find("Caf\x82"), std::string::npos);  // the echo, in code page 437
  EXPECT_NE(received.find('\xdb'), std::string::npos);     // the closing logo's blocks, unconverted
  EXPECT_EQ(received.find("\xc3\xa9"), std::string::npos);
  EXPECT_EQ(received.find("\xe2\x96\x88"), std::string::npos);
}

// WWIV 5.x on Linux writes comm type 0 whatever the chain's mode, with the
// caller's socket on line 2 and the time left in seconds on line 9 (an hour
// here), and runs the chain's command line through /bin/bash -c.
std::vector<std::string> WwivLines() {
  return {"0", std::to_string(kSocketHandle), "115200", "WWIV 5.9", "1", "Joe Caller", "Joe", "100", "3600", "1",
          "3"};
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

constexpr const char* kMinutesNote = "DOOR32.SYS gives 3600 minutes left, more than the 1440 a day has";
constexpr const char* kProbableSocket = "the BBS probably meant --socket 42";

// One chain mode and the door's arguments after --drop-file, as the guide's
// WWIV recipe gives them.
struct WwivChainRow {
  const char* name;
  Door32Line line;
  std::vector<std::string> options;
  bool raw;
};
void PrintTo(const WwivChainRow& c, std::ostream* os) { *os << c.name; }

class WwivChain : public BbsPackageCallTest, public ::testing::WithParamInterface<WwivChainRow> {};

// A whole call in each mode; the seconds taken for minutes are logged once,
// and the socket named on the command line draws no warning.
TEST_P(WwivChain, WholeCallThroughBash) {
  const WwivChainRow& row = GetParam();
  inst.WriteDoor32(WwivLines(), "\r\n", "door32.sys");
  Door32RunOptions options{.line = row.line, .arguments = {"--drop-file", inst.NodeDir() + "/door32.sys"}};
  options.arguments.insert(options.arguments.end(), row.options.begin(), row.options.end());
  options.rawLine = row.raw;
  options.throughBash = true;
  Door32Call call(inst, options);

  ASSERT_TRUE(WholeCall(call, "Through bash"));

  EXPECT_EQ(FirstListing(), "Through bash");
  EXPECT_EQ(Count(Log(), kMinutesNote), 1u) << Log();
  EXPECT_EQ(Log().find(kProbableSocket), std::string::npos) << Log();
  EXPECT_EQ(call.StandardError().find(kProbableSocket), std::string::npos) << call.StandardError();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WwivChain,
    ::testing::Values(
        // DOOR32 (socket): the socket carries the caller's telnet.
        WwivChainRow{"Door32Socket", Door32Line::Socket, {"--socket", std::to_string(kSocketHandle)}, false},
        // Listen Socket Port: the door connects to %Z; WWIV relays raw bytes.
        WwivChainRow{"ListenSocketPort", Door32Line::ConnectBack, {"--raw"}, true},
        // STDIO: a pseudo-terminal; comm type 0 means standard input and output.
        WwivChainRow{"Stdio", Door32Line::PseudoTerminal, {}, false}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// The chain without --socket: the door takes standard input (/dev/null), which
// ends at once, so the call ends as a lost carrier with nothing sent; the
// log and standard error name the socket the BBS probably meant.
TEST_F(BbsPackageCallTest, WwivSocketWithoutTheOptionIsNamedInTheLogAndOnStandardError) {
  inst.WriteDoor32(WwivLines(), "\r\n", "door32.sys");
  Door32RunOptions options{.line = Door32Line::Socket, .arguments = {"--drop-file", inst.NodeDir() + "/door32.sys"}};
  options.throughBash = true;
  Door32Call call(inst, options);

  EXPECT_EQ(call.Finish(), 0) << call.StandardError();

  EXPECT_EQ(call.Received(), "");
  const std::string log = Log();
  EXPECT_NE(log.find("RA03 Carrier lost."), std::string::npos) << log;
  EXPECT_EQ(Count(log, kProbableSocket), 1u) << log;
  EXPECT_NE(log.find("RA03 DOOR32.SYS names a local call (comm type 0) on standard input, which gives end of input "
                     "at once, but descriptor 42 of line 2 is a connected socket: " +
                     std::string(kProbableSocket)),
            std::string::npos)
      << log;
  EXPECT_NE(call.StandardError().find("tvvantor: DOOR32.SYS names a local call (comm type 0)"), std::string::npos)
      << call.StandardError();
  EXPECT_EQ(Count(call.StandardError(), kProbableSocket), 1u) << call.StandardError();
}

// A port on the loopback address that nothing listens on.
int RefusingPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

struct StartFailureRow {
  const char* name;
  std::vector<std::string> (*arguments)(const Door32Installation&);
  int exitCode;
  const char* reason;  // on standard error and in the start-up log, with the path tried
  const char* path;    // under the installation's directory, "" for none
};
void PrintTo(const StartFailureRow& c, std::ostream* os) { *os << c.name; }

class StartFailureReaches : public BbsPackageCallTest, public ::testing::WithParamInterface<StartFailureRow> {};

// Started in its own directory, standard input from /dev/null: what ended
// the door reaches the sysop on standard error and in TvVantor.Log, and the
// activity log beside the program is not begun.
TEST_P(StartFailureReaches, StandardErrorAndTheLogBesideTheProgram) {
  const StartFailureRow& row = GetParam();
  std::vector<std::string> argv = {inst.DoorDir() + "/tvvantor"};
  for (const std::string& argument : row.arguments(inst)) argv.push_back(argument);
  // Its viewer served from the installation, so a door of another test on the
  // same node never makes this one log that no viewer can attach.
  const e2e::Outcome run = e2e::RunProgram(argv, inst.DoorDir(), {{"XDG_RUNTIME_DIR", inst.dir.path()}});
  EXPECT_EQ(run.exitCode, row.exitCode) << run.standardError;
  EXPECT_NE(run.standardError.find(row.reason), std::string::npos) << run.standardError;
  const std::string log = inst.dir.Read("DOOR/TvVantor.Log");
  // One line: the date and time, then the reason.
  EXPECT_TRUE(StartsLike(log, "dddd-dd-dd dd:dd:dd ")) << log;
  EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
  EXPECT_NE(log.find(row.reason), std::string::npos) << log;
  if (*row.path != '\0') {
    EXPECT_NE(run.standardError.find(inst.dir / row.path), std::string::npos) << run.standardError;
    EXPECT_NE(log.find(inst.dir / row.path), std::string::npos) << log;
  }
  EXPECT_FALSE(inst.dir.Exists("DOOR/KEMO.LOG"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartFailureReaches,
    ::testing::Values(
        StartFailureRow{"NoBbsInTheNamedDirectory",
                        [](const Door32Installation& i) { return std::vector<std::string>{"--drop-file", i.NodeDir()}; },
                        0, "No BBS system detected: no CONFIG.RA in", "NODE1/DOOR32.SYS"},
        StartFailureRow{"NoDropFile",
                        [](const Door32Installation& i) {
                          return std::vector<std::string>{"--drop-file", i.NodeDir() + "/NODE2/door32.sys"};
                        },
                        0, "no drop file or directory at", "NODE1/NODE2/door32.sys"},
        StartFailureRow{"LineThatDoesNotOpen",
                        [](const Door32Installation& i) {
                          i.WriteDoor32(Door32Lines("2", std::to_string(kSocketHandle)));
                          return std::vector<std::string>{"--drop-file", i.NodeDir()};
                        },
                        0, "Unable to initialize fossil driver!!: the socket on descriptor 42, named by DOOR32.SYS,", ""},
        StartFailureRow{"ConnectionRefused",
                        [](const Door32Installation&) {
                          return std::vector<std::string>{"--connect", "127.0.0.1:" + std::to_string(RefusingPort())};
                        },
                        1, "cannot connect to 127.0.0.1:", ""},
        StartFailureRow{"BadOption", [](const Door32Installation&) { return std::vector<std::string>{"--sockett"}; },
                        2, "unknown argument '--sockett'", ""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace door32_e2e
