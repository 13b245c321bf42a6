// The closing screen: logo, title and credit where the caller sees them,
// the pauses on the virtual clock, and a hang-up during the animation.
#include <gtest/gtest.h>

#include <set>

#include "app/closing_logo.h"
#include "app/closing_screen.h"
#include "listings_fixture.h"

namespace listings_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(ClosingLogoTest, SevenRowsOfBlockCharactersWithADateInTheLast) {
  const std::set<std::uint8_t> blocks = {176, 178, 219, 220, 223, ' '};
  const auto& logo = ClosingLogo();
  ASSERT_EQ(logo.size(), 7u);
  for (std::size_t r = 0; r < logo.size(); ++r) {
    ASSERT_EQ(logo[r].length(), 43u) << r;
    for (std::size_t c = 0; c < logo[r].length(); ++c) {
      if (r == 6 && blocks.count(logo[r][c]) == 0) continue;  // the date
      EXPECT_EQ(blocks.count(logo[r][c]), 1u) << "row " << r << " column " << c;
    }
  }
  EXPECT_THAT(logo[6].str(), HasSubstr("1996"));
}

TEST_F(ListingsTest, ClosingScreenShowsLogoTitleAndCreditThenLogsAndEnds) {
  caller.Type(kEnter, 2);
  EXPECT_EQ(RunListingsDoor(), 0);
  const Screen& screen = vp.console().screen();
  const auto& logo = ClosingLogo();
  for (int n = 1; n <= 7; ++n) {
    const std::string row = logo[static_cast<std::size_t>(n - 1)].str();
    if (n == 4) {
      // The credit covers columns 24 to 40 of the middle row.
      EXPECT_EQ(Shown(screen, 19, 12, 5), row.substr(0, 5));
      EXPECT_EQ(Shown(screen, 41, 12, 21), row.substr(22));
    } else {
      EXPECT_EQ(Shown(screen, 19, 8 + n, 43), row) << n;
    }
    EXPECT_EQ(AttrAt(screen, 19, 8 + n) & 0x0F, 15) << n;
  }
  EXPECT_EQ(Shown(screen, 40, 8, 20), std::string(kClosingTitle));
  EXPECT_EQ(AttrAt(screen, 40, 8) & 0x0F, 10);
  EXPECT_EQ(Shown(screen, 24, 12, 17), "See you next time");
  EXPECT_EQ(AttrAt(screen, 24, 12) & 0x0F, 14);
  EXPECT_EQ(AttrAt(screen, 40, 12) & 0x0F, 14);
  // Nothing of the listing is left.
  EXPECT_THAT(DumpScreen(screen), Not(HasSubstr("Coronation")));
  EXPECT_EQ(LogCount("User Quits vOSK's Tv-Vantor"), 1u);
}

// The credit grows to the left one character every 100 ms, its end fixed
// in column 40, and a second's pause follows the whole text.
TEST_F(ListingsTest, CreditGrowsToTheLeftWithItsPauses) {
  caller.Type(kEnter, 2);
  const std::int32_t startTicks = vp.clock().Ticks();
  EXPECT_EQ(RunListingsDoor(), 0);
  const std::string sent = caller.SentBetween(0);
  std::size_t at = 0;
  for (std::size_t k = 1; k <= 17; ++k) {
    // ANSI: go to column 41 - k of row 12, then the first k characters.
    const std::string step = std::string(kClosingCredit.substr(0, k));
    at = sent.find(step, at);
    ASSERT_NE(at, std::string::npos) << k;
    ++at;
  }
  // 16 pauses of 100 ms (two ticks each) and one of 1000 ms (18 ticks).
  EXPECT_GE(vp.clock().Ticks() - startTicks, 16 * 2 + 18);
}

// A caller who hangs up during the animation is ended by the carrier watch,
// without the departure line.
TEST_F(ListingsTest, HangUpDuringTheClosingScreenEndsWithoutTheQuitLine) {
  caller.Type(kEnter, 2);
  caller.HangUp(12);
  EXPECT_EQ(RunListingsDoor(), 0);
  EXPECT_EQ(caller.Released(), 2u);
  EXPECT_EQ(LogCount("User Quits"), 0u);
  EXPECT_NE(Shown(vp.console().screen(), 24, 12, 17), "See you next time");
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS").substr(1307, 6), std::string("\x05" "14:05"));
}

}  // namespace
}  // namespace listings_test
