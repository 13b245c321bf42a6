// Whole calls of the built door in a sample installation written by
// ra-setup: a remote caller on --stdio or on a --socket socket pair, with an
// ANSI, an AVATAR or a plain terminal, walks the listing, writes and saves
// an entry and leaves; the caller's screen, the listings files, the log,
// EXITINFO.BBS and the exit code are checked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "door_lifecycle_support.h"
#include "listings_caller.h"
#include "support/sample_listing.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;

constexpr const char* kRight = "\x1b[C";
constexpr const char* kDown = "\x1b[B";


struct CallRow {
  const char* name;
  CallerLine line;
  CallerTerminal terminal;
};
void PrintTo(const CallRow& c, std::ostream* os) { *os << c.name; }

class ListingsCallTest : public ::testing::TestWithParam<CallRow> {
 protected:
  void SetUp() override {
    std::vector<std::string> argv = {TVV_RA_SETUP_BINARY, dir.path(), "--door", TVV_DOOR_BINARY, "--door-files",
                                     std::string(TVV_SOURCE_DIR) + "/data/door", "--baud", "19200"};
    if (GetParam().terminal == CallerTerminal::Avatar) argv.push_back("--avatar");
    if (GetParam().terminal == CallerTerminal::Plain) argv.push_back("--no-ansi");
    Outcome setup = RunProgram(argv, "", {});
    ASSERT_EQ(setup.exitCode, 0) << setup.standardError;
  }
  bool Positioned() const { return GetParam().terminal != CallerTerminal::Plain; }
  std::string FirstLine(const std::string& name) {
    const std::string all = dir.Read("DOOR/" + name);
    return all.substr(0, all.find("\r\n"));
  }
  // The row of the listing's first entry: row 14 where the door can place
  // the cursor, wherever the plain caller's scrolled screen has it.
  static int FirstEntryRow(const CallerScreen& screen, const std::string& title) { return screen.Find(title).second; }

  // Every entry in its columns, in yellow where the terminal has colour.
  void ExpectListing(const CallerScreen& screen, const std::vector<SampleEntry>& entries) {
    const int first = FirstEntryRow(screen, entries[0].title);
    if (Positioned()) {
      EXPECT_EQ(first, 14) << screen.Dump();
    }
    for (std::size_t n = 0; n < entries.size(); ++n) {
      const int row = first + static_cast<int>(n);
      const SampleEntry& e = entries[n];
      SCOPED_TRACE(e.title);
      EXPECT_EQ(screen.Text(6, row, static_cast<int>(std::string(e.title).size())), e.title) << screen.Dump();
      EXPECT_EQ(screen.Text(47, row, static_cast<int>(std::string(e.day).size())), e.day);
      EXPECT_EQ(screen.Text(57, row, static_cast<int>(std::string(e.channel).size())), e.channel);
      EXPECT_EQ(screen.Text(68, row, static_cast<int>(std::string(e.time).size())), e.time);
      if (Positioned()) {
        for (int column : {6, 47, 57, 68}) EXPECT_EQ(screen.Foreground(column, row), 14) << column;
      }
    }
  }
  // The welcome line runs once the listing is complete: the door then waits
  // for keys and no longer drops those typed ahead.
  static bool ListingReady(const CallerScreen& screen, const std::string& topTitle) {
    const int top = screen.Find(topTitle).second;
    const int marquee = screen.Find("Welcome To").second;
    return top != 0 && marquee != 0 && (marquee == 10 || marquee >= top);
  }

  TempDir dir;
};

TEST_P(ListingsCallTest, CallerSeesTheListingWritesAnEntryAndLeaves) {
  DoorCall call(dir.path(), {GetParam().line, GetParam().terminal, 1, 0, ""});
  ASSERT_TRUE(call.WaitFor([](const CallerScreen& s) { return ListingReady(s, "Coronation Street"); }))
      << call.screen.Dump();
  ExpectListing(call.screen, SampleEntries());
  const auto [exitColumn, menuRow] = call.screen.Find("EXiT");
  EXPECT_EQ(exitColumn, 25);
  EXPECT_EQ(call.screen.Text(32, menuRow, 5), "WRiTE");
  if (Positioned()) {
    EXPECT_EQ(menuRow, 23);
    EXPECT_EQ(call.screen.Background(25, 23), 7);
    EXPECT_EQ(call.screen.Foreground(25, 23), 14);
    EXPECT_EQ(call.screen.Background(32, 23), 0);
  } else {
    // Top-down: the banner's top and the help line still on the screen, the
    // menu under the last entry with the choice in brackets, the welcome
    // line on the row below.
    EXPECT_EQ(call.screen.Find(" +====").first, 1) << call.screen.Dump();
    EXPECT_NE(call.screen.Find("Left and right move the [brackets]").first, 0);
    EXPECT_EQ(menuRow, FirstEntryRow(call.screen, "Coronation Street") + 9);
    EXPECT_EQ(call.screen.Text(24, menuRow, 15), "[EXiT]  WRiTE  ");
    EXPECT_EQ(call.screen.Find("Welcome To").second, menuRow + 1);
  }

  call.Send(kRight);
  if (Positioned()) {
    ASSERT_TRUE(call.WaitFor([](const CallerScreen& s) { return s.Background(32, 23) == 7; }));
    EXPECT_EQ(call.screen.Background(25, 23), 0);
  } else {
    // The new choice on the welcome line's row, the line going on below.
    ASSERT_TRUE(call.WaitFor([](const CallerScreen& s) {
      const int menu = s.Find("[WRiTE]").second;
      return menu != 0 && s.Find("Welcome To").second == menu + 1;
    })) << call.screen.Dump();
    EXPECT_EQ(call.screen.Text(24, call.screen.Find("[WRiTE]").second, 15), " EXiT  [WRiTE] ");
  }
  call.Send("\r");
  // The form is ready once the cursor has gone to the title field.
  ASSERT_TRUE(call.WaitFor([&](const CallerScreen& s) {
    return s.Find("Title   :").first != 0 && s.Cursor().first == 17 && (!Positioned() || s.Cursor().second == 13);
  })) << call.screen.Dump();
  call.Send("E2E title\r");
  ASSERT_TRUE(call.WaitForText("TEReSTRiAL")) << call.screen.Dump();
  if (Positioned()) {
    EXPECT_EQ(call.screen.Find("Channel group"), std::make_pair(44, 15));
    EXPECT_EQ(call.screen.Text(44, 17, 10), "TEReSTRiAL");
    EXPECT_EQ(call.screen.Background(44, 17), 7);
    EXPECT_EQ(call.screen.Text(17, 13, 9), "E2E title");
  } else {
    // The row arrives in more than one piece: wait for all of it.
    ASSERT_TRUE(call.WaitForText("[TEReSTRiAL]  SATeLiTE")) << call.screen.Dump();
    const int titleRow = call.screen.Find("Title   :").second;
    EXPECT_EQ(call.screen.Text(17, titleRow, 9), "E2E title");
    EXPECT_EQ(call.screen.Find("Group   :   [TEReSTRiAL]  SATeLiTE"), std::make_pair(4, titleRow + 1));
    EXPECT_NE(call.screen.Find("The arrow keys move the [brackets]").first, 0) << "the help line is kept";
  }
  call.Send("\r");
  ASSERT_TRUE(call.WaitForText("Ch 5")) << call.screen.Dump();
  call.Send(std::string(kDown) + "\rSunday\r21:15\r");
  ASSERT_TRUE(call.WaitForText("SaVE?")) << call.screen.Dump();
  if (Positioned()) {
    EXPECT_EQ(call.screen.Text(17, 15, 5), "BBc 1");
    EXPECT_EQ(call.screen.Text(17, 16, 6), "Sunday");
    EXPECT_EQ(call.screen.Text(17, 17, 5), "21:15");
    EXPECT_EQ(call.screen.Text(14, 21, 5), "QUiT?");
    EXPECT_EQ(call.screen.Background(14, 21), 7);
  } else {
    // The form's rows in order, each field behind its label.
    const int titleRow = call.screen.Find("Title   :").second;
    const std::vector<std::string> rows = {"   Title   :    E2E title", "   Group   :   [TEReSTRiAL]  SATeLiTE",
                                           "  [BBc 1]  BBc 2   iTV   Ch 4   Ch 5", "   Channel :    BBc 1",
                                           "   Day     :    Sunday", "   Time    :    21:15",
                                           "   Entry   :   [QUiT?]  SaVE?"};
    for (std::size_t n = 0; n < rows.size(); ++n) {
      EXPECT_EQ(call.screen.Row(titleRow + static_cast<int>(n)), rows[n] + std::string(80 - rows[n].size(), ' '))
          << call.screen.Dump();
    }
  }
  call.Send(std::string(kRight) + "\r");
  ASSERT_TRUE(call.WaitFor([](const CallerScreen& s) { return ListingReady(s, "E2E title"); })) << call.screen.Dump();
  std::vector<SampleEntry> after = {{"E2E title", "BBc 1", "21:15", "Sunday"}};
  after.insert(after.end(), SampleEntries().begin(), SampleEntries().begin() + 8);
  ExpectListing(call.screen, after);

  call.Send("\r");
  ASSERT_TRUE(call.WaitForText("See you next time")) << call.screen.Dump();
  if (Positioned()) {
    EXPECT_EQ(call.screen.Find("See you next time"), std::make_pair(24, 12));
  } else {
    // Title, the logo's seven rows, the credit: in order.
    const int titleRow = call.screen.Find("vOSK-TvVantor").second;
    EXPECT_EQ(call.screen.Find("Dec 1996").second, titleRow + 7);
    EXPECT_EQ(call.screen.Find("See you next time"), std::make_pair(24, titleRow + 8)) << call.screen.Dump();
  }
  EXPECT_EQ(call.Finish(), 0) << call.StandardError();

  EXPECT_EQ(dir.Read("DOOR/TvProg.Dat").substr(0, 30), "E2E title\r\nCoronation Street\r\n");
  EXPECT_EQ(FirstLine("Tvchan.Dat"), "BBc 1");
  EXPECT_EQ(FirstLine("TvDay.Dat"), "Sunday");
  EXPECT_EQ(FirstLine("TvTime.Dat"), "21:15");
  EXPECT_THAT(dir.Read("DOOR/TvProg.Dat"), ::testing::Not(HasSubstr("Wildlife")));
  const std::string log = dir.Read("RA/RA.LOG");
  EXPECT_TRUE(std::regex_search(log, std::regex("RA01 User Enters vOSK's Tv-Vantor\r\n.*RA01 User Adds Program To "
                                                "vOSK's Tv-Vantor\r\n.*RA01 User Quits vOSK's Tv-Vantor\r\n$")))
      << log;
  const std::string exitInfo = dir.Read("NODE1/EXITINFO.BBS");
  ASSERT_EQ(exitInfo.size(), 2363u);
  EXPECT_TRUE(std::regex_match(exitInfo.substr(1307, 6), std::regex("\x05[0-2][0-9]:[0-5][0-9]")));
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

INSTANTIATE_TEST_SUITE_P(
    Callers, ListingsCallTest,
    ::testing::Values(CallRow{"StdioAnsi", CallerLine::Stdio, CallerTerminal::Ansi},
                      CallRow{"SocketAnsi", CallerLine::Socket, CallerTerminal::Ansi},
                      CallRow{"StdioAvatar", CallerLine::Stdio, CallerTerminal::Avatar},
                      CallRow{"SocketAvatar", CallerLine::Socket, CallerTerminal::Avatar},
                      CallRow{"StdioPlain", CallerLine::Stdio, CallerTerminal::Plain},
                      CallRow{"SocketPlain", CallerLine::Socket, CallerTerminal::Plain}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace e2e
