// The listings screens as a plain-text caller reads them: no screen codes
// reach that caller, whose terminal cannot move up, so every screen is
// drawn top-down, row after row, and the whole call reads in order.
#include <gtest/gtest.h>

#include "app/closing_logo.h"
#include "app/closing_screen.h"
#include "listings_fixture.h"
#include "support/plain_paper.h"

namespace listings_test {
namespace {

class PlainListingsTest : public ListingsTest {
 protected:
  PlainListingsTest() { inst.exitInfo.set(exitinfo::user::attribute, 0x02); }  // clear screen, no ANSI
};

// Where the welcome line stopped depends on when the key came.
bool IsWelcomeLine(const std::string& row) {
  for (std::size_t step = 0; step < 43; ++step) {
    std::string window = std::string(36, ' ') + MarqueeAfter(step).substr(1);
    window.erase(window.find_last_not_of(' ') + 1);
    if (row == window) return true;
  }
  return false;
}

// The caller's paper as UTF-8 text, a line a row, the welcome line's rows
// named instead of shown.
std::string ReadTopDown(const std::string& sent) {
  PlainPaper paper(sent);
  std::string all;
  for (const std::string& row : paper.Rows()) all += (IsWelcomeLine(row) ? "<welcome line>" : Cp437ToUtf8(row)) + "\n";
  return all;
}

// Printable characters, line ends and backspaces, and nothing else.
bool OnlyPlainText(const std::string& sent) {
  for (unsigned char c : sent) {
    if (c < 0x20 && c != '\r' && c != '\n' && c != '\b') return false;
  }
  return true;
}

// The blank row that sets the screen off from the one before.
const std::string kListingTop = R"(
 +============================================================================+
 |                    "#" # #     # # _"_ #"# "#" #"# #"_                     |
 |                     #  "_" """ "_" #"# # #  #  #_# #"_                     |
 |                                                                            |
 |         vOSK's Television Listings  .  the nine newest programmes          |
 +============================================================================+

   What's on? Callers of this board share the programmes worth watching.
   Left and right move the [brackets] from choice to choice; Enter confirms.

     Programme                                Day       Channel    Time
     ---------------------------------------- --------  ---------  --------
)";

const std::string kSampleRows = R"(     Coronation Street                        Monday    iTV        19:30
     Match of the Day                         Saturday  BBc 1      22:30
     Star Trek: The Next Generation           Wed       BBc 2      18:00
     The X-Files                              Friday    Sky 1      21:00
     Brookside                                Tuesday   Channel 4  20:00
     Monday Night Football                    Tuesday   S Sport 1  01:00
     Top Gear                                 Thursday  BBc 2      20:30
     The Simpsons                             Sunday    Sky 1      18:00
)";
const std::string kLastSampleRow = "     Wildlife Special: Big Cats               Wed       Discovery  19:00\n";

const std::string kFormTop = R"(
 +===================================+
 | vOSK's Tv-Vantor                  |
 | Add a programme to the listing    |
 +===================================+

   Type the programme's title and press Enter. Choose the channel group with
   the arrow keys and Enter, then the channel; a channel that is not in the
   lists can be typed under Not Listed. Day and time are free text, up to
   8 characters each. At the end, choose to drop the entry or to save it.
   The arrow keys move the [brackets] from choice to choice; Enter confirms.

)";

// The closing screen after a blank row: title, the seven logo rows, the
// credit, and the row the BBS goes on in.
std::string ClosingRows() {
  std::string rows = "\n" + std::string(39, ' ') + Cp437ToUtf8(kClosingTitle) + "\n";
  for (const Text& line : ClosingLogo()) {
    std::string row = std::string(18, ' ') + line.str();
    row.erase(row.find_last_not_of(' ') + 1);
    rows += Cp437ToUtf8(row) + "\n";
  }
  rows += std::string(23, ' ') + std::string(kClosingCredit) + "\n\n";
  return rows;
}

// A whole call: the listing, the form with a terrestrial channel, the save,
// the new listing and the way out, each row below the one before.
TEST_F(PlainListingsTest, WholeCallReadsTopDownWithNothingOverwritten) {
  caller.Type(kRight, 14);
  caller.Type(kEnter, 4);
  caller.Type("Newsnight\r");
  caller.Type(kEnter);
  caller.Type(kDown, 4);
  caller.Type(kEnter, 2);
  caller.Type("Friday\r22:30\r");
  caller.Type(std::string(kRight) + kEnter, 2);
  caller.Type(kEnter, 60);
  EXPECT_EQ(RunListingsDoor(), 0);
  const std::string& sent = caller.Transcript();
  EXPECT_TRUE(OnlyPlainText(sent));
  // The first row is the one the caller's cursor was on when the door began.
  const std::string expected = "\n" + kListingTop + kSampleRows + kLastSampleRow +
                               "                       [EXiT]  WRiTE\n"
                               "                        EXiT  [WRiTE]\n"
                               "<welcome line>\n" +
                               kFormTop +
                               "   Title   :    Newsnight\n"
                               "   Group   :   [TEReSTRiAL]  SATeLiTE\n"
                               "  [BBc 1]  BBc 2   iTV   Ch 4   Ch 5\n"
                               "   Channel :    BBc 1\n"
                               "   Day     :    Friday\n"
                               "   Time    :    22:30\n"
                               "   Entry   :    QUiT?  [SaVE?]\n"
                               "                                       SAViNG T0 DiSK......\n" +
                               kListingTop +
                               "     Newsnight                                Friday    BBc 1      22:30\n" +
                               kSampleRows +
                               "                       [EXiT]  WRiTE\n"
                               "<welcome line>\n" +
                               ClosingRows();
  EXPECT_EQ(ReadTopDown(sent), expected);
  EXPECT_EQ(FirstLine("Tvchan.Dat"), "BBc 1");
}

// The satellite word slides over the terrestrial one on its row; the kind
// is chosen on the same row and the list goes on the row below.
TEST_F(PlainListingsTest, SatelliteChoicesStayOnTheirRows) {
  const std::string before = ListingFiles();
  caller.Type(std::string(kRight) + kEnter);
  caller.Type("T\r");
  caller.Type(std::string(kRight) + kEnter);  // satellite
  caller.Type(kDown, 30);                     // Other
  caller.Type(kEnter, 2);
  caller.Type(kUp, 2);                        // wraps to Not Listed
  caller.Type(kEnter, 2);
  caller.Type("Granada\rd\rt\r" + std::string(kEnter), 2);  // QUiT?
  caller.Type(kEnter, 30);
  EXPECT_EQ(RunListingsDoor(), 0);
  const std::string& sent = caller.Transcript();
  EXPECT_TRUE(OnlyPlainText(sent));
  const std::string read = ReadTopDown(sent);
  const std::string form = "   Title   :    T\n"
                           "   Group   :    SATeLiTE        [Other]\n"
                           "   Euro Sport   Discovery   Disney   Sci-Fi  [Not Listed]\n"
                           "   Channel :    Granada\n"
                           "   Day     :    d\n"
                           "   Time    :    t\n"
                           "   Entry   :   [QUiT?]  SaVE?\n"
                           "                                       DaTA DR0PPeD.....\n" +
                           kListingTop + kSampleRows + kLastSampleRow;
  EXPECT_NE(read.find(kFormTop + form), std::string::npos) << read;
  EXPECT_EQ(ListingFiles(), before) << "dropped";
}

// The widest list, with the highlight moved back and forth, in one row.
TEST_F(PlainListingsTest, SkyListIsOneRowRedrawnWhole) {
  caller.Type(std::string(kRight) + kEnter);
  caller.Type("T\r");
  caller.Type(std::string(kRight) + kEnter);  // satellite
  caller.Type(kEnter, 30);                    // Sky
  caller.Type(kDown + std::string(kDown) + kUp, 2);
  caller.Type(kEnter, 2);
  caller.Type("d\rt\r" + std::string(kRight) + kEnter, 2);
  caller.Type(kEnter, 60);
  EXPECT_EQ(RunListingsDoor(), 0);
  const std::string read = ReadTopDown(caller.Transcript());
  EXPECT_NE(read.find("   Group   :    SATeLiTE  [Sky]\n"
                      "   Sky 1  [Sky 2]  Sky Movies   Sky Sports 1   Sky Sports 2   Sky Sports 3\n"
                      "   Channel :    Sky 2\n"),
            std::string::npos)
      << read;
  EXPECT_EQ(FirstLine("Tvchan.Dat"), "Sky 2");
}

// The main menu under the listing: a change of choice is redrawn on the
// welcome line's row, which goes on in the row below; a key that changes
// nothing adds no row.
struct MenuRowsCase {
  const char* name;
  std::vector<std::string> keys;  // each after the welcome line has moved
  std::string rows;               // from the menu to the closing screen
};
void PrintTo(const MenuRowsCase& c, std::ostream* os) { *os << c.name; }

class PlainMainMenuTest : public PlainListingsTest, public ::testing::WithParamInterface<MenuRowsCase> {};

TEST_P(PlainMainMenuTest, ChangesTakeARowEach) {
  for (const std::string& keys : GetParam().keys) caller.Type(keys, 6);
  caller.Type(kEnter, 6);
  EXPECT_EQ(RunListingsDoor(), 0);
  EXPECT_EQ(ReadTopDown(caller.Transcript()), "\n" + kListingTop + kSampleRows + kLastSampleRow + GetParam().rows + ClosingRows());
}

const std::string kExitChosen = "                       [EXiT]  WRiTE\n";
const std::string kWriteChosen = "                        EXiT  [WRiTE]\n";
const std::string kWelcome = "<welcome line>\n";

INSTANTIATE_TEST_SUITE_P(
    Keys, PlainMainMenuTest,
    ::testing::Values(MenuRowsCase{"EnterAtOnce", {}, kExitChosen + kWelcome},
                      MenuRowsCase{"LeftKeepsTheChoice", {kLeft}, kExitChosen + kWelcome},
                      MenuRowsCase{"UpDownAndOtherKeys", {kUp, kDown, "x", kUp}, kExitChosen + kWelcome},
                      MenuRowsCase{"RightRightLeft", {kRight, kRight, kLeft},
                                   kExitChosen + kWriteChosen + kExitChosen + kWelcome}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// The sysop's screen shows the caller's: the last 25 rows of the paper.
TEST_F(PlainListingsTest, LocalScreenShowsTheCallersLastRows) {
  caller.Type(std::string(kRight) + kEnter);
  caller.Type("Title\r");  // 1: the form, scrolled up on both screens
  caller.Type(kEnter, 30);
  caller.Type(kEnter, 30);
  caller.Type("d\rt\r" + std::string(kEnter), 2);
  caller.Type(kEnter, 30);
  EXPECT_EQ(RunListingsDoor(), 0);
  PlainPaper paper(caller.SentBefore(1));
  const std::vector<std::string> rows = paper.Rows();
  ASSERT_GT(rows.size(), 25u);
  const Screen& local = caller.ScreenAt(1);
  for (int row = 1; row <= 25; ++row) {
    std::string shown = local.RowText(row - 1);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, rows[rows.size() - 25 + static_cast<std::size_t>(row) - 1]) << row;
  }
}

}  // namespace
}  // namespace listings_test
