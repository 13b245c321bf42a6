// Whole calls of the built door under a DOOR32.SYS BBS: no CONFIG.RA, the
// line named by the drop file (a telnet socket by descriptor number, or
// standard input and output as pipes or a pseudo-terminal), an ANSI or an
// AVATAR caller who walks the listing, saves an entry and leaves; minutes
// left counting down from the drop file's value; and a UTF-8 caller whose
// screen is decoded as UTF-8 and whose typing lands in code page 437.
#include <gtest/gtest.h>

#include <regex>

#include "door32_support.h"

namespace door32_e2e {
namespace {

constexpr const char* kRight = "\x1b[C";
constexpr const char* kDown = "\x1b[B";

// The eleven lines for a caller on node 3 with 45 minutes left.
std::vector<std::string> Door32Lines(const std::string& commType, const std::string& handle,
                                     const std::string& emulation, const std::string& minutes = "45") {
  return {commType, handle, "38400", "Sample BBS 1.0", "1", "Joe Caller", "Joe", "100", minutes, emulation, "3"};
}

// The listing is complete once the welcome line runs under it: the door
// then waits for keys and takes those typed.
bool ListingReady(const e2e::CallerScreen& screen, const std::string& topTitle) {
  const int top = screen.Find(topTitle).second;
  const int marquee = screen.Find("Welcome To").second;
  return top != 0 && marquee != 0 && (marquee == 10 || marquee >= top);
}

bool ValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<std::uint8_t>(bytes[i]);
    const int more = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                                     : lead >= 0xF0 && lead <= 0xF4 ? 3 : -1;
    if (more < 0 || bytes.size() - i <= static_cast<std::size_t>(more)) return false;
    for (int k = 1; k <= more; ++k)
      if ((static_cast<std::uint8_t>(bytes[i + k]) & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// On a pseudo-terminal the sysop's console first takes the terminal (its
// alternate screen) and must let go of it, for good, before the door talks
// to the caller there: nothing of the local screen's drawing may follow.
void ExpectConsoleLetGoBeforeTheCall(const std::string& received) {
  const std::size_t entered = received.rfind("\x1b[?1049h");
  const std::size_t left = received.rfind("\x1b[?1049l");
  const std::size_t listing = received.find("Coronation Street");
  ASSERT_NE(listing, std::string::npos);
  if (entered == std::string::npos) return;  // the console never took it
  ASSERT_NE(left, std::string::npos);
  EXPECT_LT(entered, left);
  EXPECT_LT(left, listing);
}

class Door32CallTest : public ::testing::Test {
 protected:
  std::string Log() { return inst.dir.Read("DOOR/KEMO.LOG"); }
  std::string FirstListing() {
    const std::string all = inst.dir.Read("DOOR/TvProg.Dat");
    return all.substr(0, all.find("\r\n"));
  }
  // Nothing goes back to a DOOR32.SYS BBS, and no node activity file is left.
  void ExpectNothingWrittenForTheBbs(const std::string& door32Before) {
    EXPECT_EQ(inst.dir.Read("NODE1/DOOR32.SYS"), door32Before);
    EXPECT_FALSE(inst.dir.Exists("NODE1/EXITINFO.BBS"));
    EXPECT_FALSE(inst.dir.Exists("NODE1/UserDoes.3"));
  }

  Door32Installation inst;
};

struct CallRow {
  const char* name;
  Door32Line line;
  bool avatar;
  const char* lineEnd;
};
void PrintTo(const CallRow& c, std::ostream* os) { *os << c.name; }

class Door32Callers : public Door32CallTest, public ::testing::WithParamInterface<CallRow> {};

TEST_P(Door32Callers, ListingEntrySavedLogBesideTheProgram) {
  const CallRow& row = GetParam();
  const bool socket = row.line == Door32Line::Socket;
  inst.WriteDoor32(Door32Lines(socket ? "2" : "0", socket ? std::to_string(kSocketHandle) : "-1", row.avatar ? "2" : "1"),
                   row.lineEnd);
  const std::string door32 = inst.dir.Read("NODE1/DOOR32.SYS");
  Door32Call call(inst, {row.line, {}, row.avatar, false});
  e2e::CallerScreen& screen = call.screen;

  ASSERT_TRUE(call.WaitFor([&] { return ListingReady(screen, "Coronation Street"); })) << screen.Dump()
                                                                                         << call.StandardError();
  EXPECT_EQ(screen.Find("Coronation Street"), std::make_pair(6, 14)) << screen.Dump();
  EXPECT_EQ(screen.Foreground(6, 14), 14);
  EXPECT_EQ(screen.Find("EXiT"), std::make_pair(25, 23));
  if (row.line == Door32Line::PseudoTerminal) ExpectConsoleLetGoBeforeTheCall(call.Received());

  call.Send(kRight);
  ASSERT_TRUE(call.WaitFor([&] { return screen.Background(32, 23) == 7; })) << screen.Dump();
  call.Send("\r");
  ASSERT_TRUE(call.WaitFor([&] { return screen.Find("Title   :").first != 0 && screen.Cursor() == std::make_pair(17, 13); }))
      << screen.Dump();
  call.Send("Door32 title\r");
  ASSERT_TRUE(call.WaitForText("TEReSTRiAL")) << screen.Dump();
  call.Send("\r");
  ASSERT_TRUE(call.WaitForText("Ch 5")) << screen.Dump();
  call.Send(std::string(kDown) + "\rSunday\r21:15\r");
  ASSERT_TRUE(call.WaitForText("SaVE?")) << screen.Dump();
  call.Send(std::string(kRight) + "\r");
  ASSERT_TRUE(call.WaitFor([&] { return ListingReady(screen, "Door32 title"); })) << screen.Dump();
  EXPECT_EQ(screen.Find("Door32 title"), std::make_pair(6, 14));
  EXPECT_EQ(screen.Text(6, 15, 17), "Coronation Street");

  call.Send("\r");
  ASSERT_TRUE(call.WaitForText("See you next time")) << screen.Dump();
  EXPECT_EQ(call.Finish(), 0) << call.StandardError();

  EXPECT_EQ(FirstListing(), "Door32 title");
  EXPECT_TRUE(std::regex_search(Log(), std::regex("^> \\d\\d-[A-Z][a-z]{2} \\d\\d:\\d\\d:\\d\\d RA03 User Enters vOSK's "
                                                  "Tv-Vantor\r\n.*RA03 User Adds Program To vOSK's Tv-Vantor\r\n.*RA03 "
                                                  "User Quits vOSK's Tv-Vantor\r\n$")))
      << Log();
  ExpectNothingWrittenForTheBbs(door32);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Door32Callers,
    ::testing::Values(CallRow{"StdioAnsi", Door32Line::Stdio, false, "\r\n"},
                      CallRow{"SocketAnsi", Door32Line::Socket, false, "\r\n"},
                      CallRow{"StdioAvatarUnixLineEnds", Door32Line::Stdio, true, "\n"},
                      CallRow{"SocketAvatar", Door32Line::Socket, true, "\r\n"},
                      CallRow{"PseudoTerminalAnsi", Door32Line::PseudoTerminal, false, "\n"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// Two minutes in the drop file: a minute into the call the caller is warned
// that one is left. The door runs on a clock ten times as fast (the library
// preloaded under it), so that minute passes in six seconds; the ASan run
// time of a sanitized build is told the preloaded library comes first.
TEST_F(Door32CallTest, MinutesLeftCountDownFromTheDropFile) {
  inst.WriteDoor32(Door32Lines("0", "-1", "1", "2"));
  Door32RunOptions options{Door32Line::Stdio, {}, false, false};
  options.environment = {{"LD_PRELOAD", TVV_FAST_CLOCK_LIBRARY}, {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
  Door32Call call(inst, options);
  ASSERT_TRUE(call.WaitFor([&] { return ListingReady(call.screen, "Coronation Street"); })) << call.screen.Dump();
  EXPECT_EQ(call.Received().find("Time remaining"), std::string::npos);
  const std::string warning = "WARNING -- Time remaining: 1 minutes!";
  ASSERT_TRUE(call.WaitFor([&] { return call.Received().find(warning) != std::string::npos; }, 80))
      << call.screen.Dump();
  EXPECT_EQ(call.Received().find("Time remaining: 2"), std::string::npos);
  call.Send("\r");
  EXPECT_EQ(call.Finish(), 0) << call.StandardError();
  EXPECT_NE(Log().find("RA03 User Quits vOSK's Tv-Vantor"), std::string::npos) << Log();
}

// --socket and --stdio on the command line win over the drop file's line.
TEST_F(Door32CallTest, CommandLineLineWinsOverTheDropFile) {
  inst.WriteDoor32(Door32Lines("2", std::to_string(kSocketHandle), "1"));
  Door32Call call(inst, {Door32Line::Stdio, {"--stdio"}, false, false});
  ASSERT_TRUE(call.WaitFor([&] { return ListingReady(call.screen, "Coronation Street"); }))
      << call.screen.Dump() << call.StandardError();
  call.Send("\r");
  EXPECT_EQ(call.Finish(), 0) << call.StandardError();
}

// A socket the BBS did not hand over is a line that does not open.
TEST_F(Door32CallTest, HandleThatIsNoSocketEndsTheDoor) {
  inst.WriteDoor32(Door32Lines("2", std::to_string(kSocketHandle), "1"));
  const std::string door32 = inst.dir.Read("NODE1/DOOR32.SYS");
  Door32Call call(inst, {Door32Line::Stdio, {}, false, false});
  EXPECT_EQ(call.Finish(), 0);
  EXPECT_NE(call.StandardError().find("Unable to initialize fossil driver!!"), std::string::npos)
      << call.StandardError();
  EXPECT_EQ(Log().find("User Enters"), std::string::npos);
  ExpectNothingWrittenForTheBbs(door32);
}

// A UTF-8 caller on the drop file's socket: every byte that arrives is
// UTF-8, the block characters and the title's sharp s of the closing screen
// are the right characters, and an accented title typed in UTF-8 is stored
// in code page 437.
TEST_F(Door32CallTest, Utf8CallerSeesUnicodeAndTypesIntoCodePage437) {
  inst.WriteDoor32(Door32Lines("2", std::to_string(kSocketHandle), "1"));
  Door32Call call(inst, {Door32Line::Socket, {"--utf8"}, false, true});
  const Utf8Screen& screen = call.utf8Screen;
  ASSERT_TRUE(call.WaitFor([&] { return screen.Contains(U"Coronation Street") && screen.Contains(U"Welcome To"); }))
      << screen.Dump();

  call.Send(kRight);
  call.Send("\r");
  ASSERT_TRUE(call.WaitFor([&] { return screen.Contains(U"Title   :") && screen.Cursor() == std::make_pair(17, 13); }))
      << screen.Dump();
  call.Send("Caf\xc3\xa9 Soci\xc3\xa9t\xc3\xa9\r");
  ASSERT_TRUE(call.WaitFor([&] { return screen.Contains(U"TEReSTRiAL"); })) << screen.Dump();
  EXPECT_EQ(screen.Text(17, 13, 12), U"Café Société");
  call.Send("\r");
  ASSERT_TRUE(call.WaitFor([&] { return screen.Contains(U"Ch 5"); })) << screen.Dump();
  call.Send(std::string(kDown) + "\rSunday\r21:15\r");
  ASSERT_TRUE(call.WaitFor([&] { return screen.Contains(U"SaVE?"); })) << screen.Dump();
  call.Send(std::string(kRight) + "\r");
  ASSERT_TRUE(call.WaitFor([&] { return screen.Text(6, 14, 12) == U"Café Société" && screen.Contains(U"Welcome To"); }))
      << screen.Dump();

  call.Send("\r");
  ASSERT_TRUE(call.WaitFor([&] { return screen.Text(40, 8, 20) == U"vOSK-TvVantor V1.00ß"; })) << screen.Dump();
  EXPECT_EQ(call.Finish(), 0) << call.StandardError();
  // The closing screen as the door left it: the logo's blocks and shades.
  for (char32_t block : {U'\u2588', U'\u2584', U'\u2580', U'\u2593', U'\u2591'})
    EXPECT_GT(screen.Count(block), 0) << static_cast<unsigned>(block) << "\n" << screen.Dump();

  EXPECT_TRUE(ValidUtf8(call.Received()));
  EXPECT_EQ(screen.Count(U'\uFFFD'), 0);
  EXPECT_EQ(FirstListing(), "Caf\x82 Soci\x82t\x82");
}

}  // namespace
}  // namespace door32_e2e
