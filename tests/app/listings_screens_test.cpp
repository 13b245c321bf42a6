// The listings screens on the virtual platform, walked as a remote ANSI
// caller would: the listing and its menu, the welcome line, the entry form
// with its channel lists, drop and save, and the way out.
#include <gtest/gtest.h>

#include "listings_fixture.h"

namespace listings_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(ListingsTest, ListingShowsTheNineEntriesInYellowWithExitHighlighted) {
  caller.Type(kEnter, 10);
  EXPECT_EQ(RunListingsDoor(), 0);
  const Screen& screen = caller.ScreenAt(0);
  for (std::size_t n = 0; n < SampleEntries().size(); ++n) {
    const SampleEntry& e = SampleEntries()[n];
    const int row = 14 + static_cast<int>(n);
    SCOPED_TRACE(e.title);
    EXPECT_EQ(Shown(screen, 6, row, std::string(e.title).size()), e.title);
    EXPECT_EQ(Shown(screen, 47, row, std::string(e.day).size()), e.day);
    EXPECT_EQ(Shown(screen, 57, row, std::string(e.channel).size()), e.channel);
    EXPECT_EQ(Shown(screen, 68, row, std::string(e.time).size()), e.time);
    for (int column : {6, 47, 57, 68}) EXPECT_EQ(AttrAt(screen, column, row) & 0x0F, 14) << column;
  }
  EXPECT_EQ(Shown(screen, 25, 23, 4), "EXiT");
  EXPECT_EQ(AttrAt(screen, 25, 23), kHighlighted);
  EXPECT_EQ(Shown(screen, 32, 23, 5), "WRiTE");
  EXPECT_EQ(AttrAt(screen, 32, 23), kPlain);
  // The display file's headings are there too.
  EXPECT_EQ(Shown(screen, 6, 11, 9), "Programme");
}

// The welcome line moves one character a step; what the caller was sent
// before the key came is the line's first windows, in order.
TEST_F(ListingsTest, WelcomeLineScrollsUntilAKeyWaits) {
  caller.Type(kEnter, 12);
  EXPECT_EQ(RunListingsDoor(), 0);
  const std::string sent = caller.SentBefore(0);
  std::size_t at = 0;
  for (std::size_t step = 0; step < 4; ++step) {
    const std::string window = MarqueeAfter(step).substr(1);
    at = sent.find(window, at);
    ASSERT_NE(at, std::string::npos) << "step " << step;
    ++at;
  }
  const Screen& screen = caller.ScreenAt(0);
  const std::string shown = Shown(screen, 37, 10, 42);
  bool isAWindow = false;
  for (std::size_t step = 0; step < 43; ++step) isAWindow = isAWindow || shown == MarqueeAfter(step).substr(1);
  EXPECT_TRUE(isAWindow) << shown;
  EXPECT_EQ(AttrAt(screen, 37, 10), kPlain);
}

TEST_F(ListingsTest, EnterAtOnceLeavesThroughTheClosingScreen) {
  caller.Type(kEnter);
  EXPECT_EQ(RunListingsDoor(), 0);
  const std::string log = inst.Log();
  EXPECT_THAT(log, HasSubstr("User Enters vOSK's Tv-Vantor\r\n"));
  EXPECT_THAT(log, HasSubstr("User Quits vOSK's Tv-Vantor\r\n"));
  EXPECT_LT(log.find("User Enters"), log.find("User Quits"));
  EXPECT_EQ(Shown(vp.console().screen(), 24, 12, 17), "See you next time");
  EXPECT_EQ(LogCount("User Adds"), 0u);
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS").substr(1307, 6), std::string("\x05" "14:05"));
}

// Keys that are neither arrows nor Enter hold the welcome line still; an
// arrow that changes nothing starts it again.
TEST_F(ListingsTest, OtherKeyStopsTheWelcomeLineUntilAnArrow) {
  caller.Type("x", 8);
  caller.Type("", 40);
  caller.Type(kUp);
  caller.Type(kEnter, 20);
  EXPECT_EQ(RunListingsDoor(), 0);
  auto windowsIn = [](const std::string& sent) {
    std::size_t count = 0;
    for (std::size_t step = 0; step < 43; ++step) count += sent.find(MarqueeAfter(step).substr(1)) != std::string::npos;
    return count;
  };
  EXPECT_GT(windowsIn(caller.SentBefore(0)), 0u) << "scrolling before the x";
  EXPECT_EQ(windowsIn(caller.SentBetween(0, 2)), 0u) << "held after the x";
  EXPECT_EQ(caller.ScreenAt(1), caller.ScreenAt(2));
  EXPECT_GT(windowsIn(caller.SentBetween(2, 3)), 0u) << "scrolling again after the arrow";
}

TEST_F(ListingsTest, MenuWordsFollowTheArrows) {
  caller.Type(kRight, 4);
  caller.Type(kLeft, 4);
  caller.Type("M", 4);  // a capital M acts as the right arrow
  caller.Type(std::string(kLeft) + kEnter, 4);
  EXPECT_EQ(RunListingsDoor(), 0);
  EXPECT_EQ(AttrAt(caller.ScreenAt(1), 25, 23), kPlain);
  EXPECT_EQ(AttrAt(caller.ScreenAt(1), 32, 23), kHighlighted);
  EXPECT_EQ(AttrAt(caller.ScreenAt(2), 25, 23), kHighlighted);
  EXPECT_EQ(AttrAt(caller.ScreenAt(2), 32, 23), kPlain);
  EXPECT_EQ(AttrAt(caller.ScreenAt(3), 32, 23), kHighlighted);
  EXPECT_EQ(LogCount("User Quits"), 1u);
}

// Write, then drop the entry: nothing is written and the listing comes back
// with the welcome line from its first character.
TEST_F(ListingsTest, QuitWritesNothingAndTheWelcomeLineRestarts) {
  const std::string before = ListingFiles();
  caller.Type(kRight, 14);                      // 0: the line has moved a few steps
  caller.Type(kEnter);                          // 1: to the form
  caller.Type("A title\r");                     // 2
  caller.Type(std::string(kEnter) + kEnter);    // 3: terrestrial, Channel 5
  caller.Type("Mon\r10:00\r");                  // 4
  caller.Type(kEnter, 4);                       // 5: QUiT?
  caller.Type(kEnter, 30);                      // 6: leave from the listing shown again
  EXPECT_EQ(RunListingsDoor(), 0);
  EXPECT_EQ(ListingFiles(), before);
  EXPECT_EQ(LogCount("User Adds"), 0u);
  EXPECT_EQ(Shown(caller.ScreenAt(6), 6, 14, 17), "Coronation Street");

  const std::string afterDrop = caller.SentBetween(5);
  const std::size_t dropped = afterDrop.find("DaTA DR0PPeD.....");
  ASSERT_NE(dropped, std::string::npos);
  const std::string again = afterDrop.substr(dropped);
  // The first window written after the drop is the line's first.
  std::size_t first = std::string::npos;
  std::size_t firstStep = 0;
  for (std::size_t step = 0; step < 43; ++step) {
    const std::size_t at = again.find(MarqueeAfter(step).substr(1));
    if (at < first) first = at, firstStep = step;
  }
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(firstStep, 0u);
  // ... while before the right arrow it had gone on further than that.
  EXPECT_NE(caller.SentBefore(0).find(MarqueeAfter(3).substr(1)), std::string::npos);
}

TEST_F(ListingsTest, DropShowsItsNoticeOnTheForm) {
  caller.Type(std::string(kRight) + kEnter);
  caller.Type("Title\r");
  caller.Type(std::string(kEnter) + kEnter + "d\rt\r");
  caller.Type(kEnter, 2);  // QUiT?
  caller.Type("", 4);      // during the notice's pause
  caller.Type(kEnter, 30);
  EXPECT_EQ(RunListingsDoor(), 0);
  const Screen& form = caller.ScreenAt(4);
  EXPECT_EQ(Shown(form, 40, 1, 17), "DaTA DR0PPeD.....");
  EXPECT_EQ(AttrAt(form, 40, 1), kPlain);
  EXPECT_EQ(Shown(caller.ScreenAt(3), 14, 21, 5), "QUiT?");
  EXPECT_EQ(AttrAt(caller.ScreenAt(3), 14, 21), kHighlighted);
  EXPECT_EQ(AttrAt(caller.ScreenAt(3), 20, 21), kPlain);
}

// The terrestrial list starts on "Ch 5"; down wraps to row 17, redrawn as
// "BBc 1"; a save puts the entry on top and the oldest goes.
TEST_F(ListingsTest, TerrestrialListWrapsAndSaveShowsTheEntryOnTop) {
  caller.Type(std::string(kRight) + kEnter);    // 0
  caller.Type("Newsnight\r");                    // 1
  caller.Type(kEnter);                           // 2: terrestrial
  caller.Type(kDown, 4);                         // 3: screen shows the list as first drawn
  caller.Type(kEnter, 2);                        // 4: screen after the wrap
  caller.Type("Friday\r22:30\r");                // 5
  caller.Type(std::string(kRight) + kEnter, 2);  // 6: SaVE?
  caller.Type(kEnter, 60);                       // 7: leave from the new listing
  EXPECT_EQ(RunListingsDoor(), 0);

  const Screen& first = caller.ScreenAt(3);
  EXPECT_EQ(Shown(first, 44, 17, 10), "TEReSTRiAL");
  EXPECT_EQ(AttrAt(first, 44, 17), kConfirmed);
  EXPECT_EQ(Shown(first, 55, 17, 10), "BBc1      ");
  EXPECT_EQ(Shown(first, 55, 21, 4), "Ch 5");
  EXPECT_EQ(AttrAt(first, 55, 21), kHighlighted);
  EXPECT_EQ(AttrAt(first, 55, 17), kPlain);
  const Screen& wrapped = caller.ScreenAt(4);
  EXPECT_EQ(Shown(wrapped, 55, 17, 10), "BBc 1     ");
  EXPECT_EQ(AttrAt(wrapped, 55, 17), kHighlighted);
  EXPECT_EQ(AttrAt(wrapped, 55, 21), kPlain);

  EXPECT_EQ(FirstLine("TvProg.Dat"), "Newsnight");
  EXPECT_EQ(FirstLine("Tvchan.Dat"), "BBc 1");
  EXPECT_EQ(FirstLine("TvDay.Dat"), "Friday");
  EXPECT_EQ(FirstLine("TvTime.Dat"), "22:30");
  EXPECT_EQ(LogCount("User Adds Program To vOSK's Tv-Vantor"), 1u);

  const Screen& listing = caller.ScreenAt(7);
  EXPECT_EQ(Shown(listing, 6, 14, 9), "Newsnight");
  EXPECT_EQ(Shown(listing, 57, 14, 5), "BBc 1");
  EXPECT_EQ(Shown(listing, 6, 15, 17), "Coronation Street");
  EXPECT_EQ(Shown(listing, 6, 22, 12), "The Simpsons");
  EXPECT_THAT(listing.RowText(21), Not(HasSubstr("Wildlife")));
}

// Once SaVE? is confirmed the entry is saved, even when the caller hangs up
// during the notice's pause: the log line and the listing agree.
TEST_F(ListingsTest, HangUpDuringTheSavingPauseStillSavesTheEntry) {
  caller.Type(std::string(kRight) + kEnter);
  caller.Type("Newsnight\r");
  caller.Type(std::string(kEnter) + kEnter + "Friday\r22:30\r");
  caller.Type(std::string(kRight) + kEnter, 2);  // SaVE?
  caller.HangUp(4);                              // during the notice's pause
  EXPECT_EQ(RunListingsDoor(), 0);
  EXPECT_EQ(Shown(caller.ScreenAt(4), 40, 1, 20), "SAViNG T0 DiSK......");
  EXPECT_EQ(LogCount("User Adds Program To vOSK's Tv-Vantor"), 1u);
  EXPECT_EQ(LogCount("Carrier lost."), 1u);
  EXPECT_EQ(FirstLine("TvProg.Dat"), "Newsnight");
  EXPECT_EQ(FirstLine("Tvchan.Dat"), "Channel 5");
  EXPECT_EQ(FirstLine("TvDay.Dat"), "Friday");
  EXPECT_EQ(FirstLine("TvTime.Dat"), "22:30");
}

TEST_F(ListingsTest, SatelliteSlidesLeftAndOffersSkyOrOther) {
  caller.Type(std::string(kRight) + kEnter);
  caller.Type("T\r");
  caller.Type(std::string(kRight) + kEnter);  // 2: satellite
  caller.Type(kDown, 30);                     // 3: after the slide
  caller.Type(kEnter, 2);                     // 4: Other chosen, before Enter
  caller.Type(kEnter, 2);                     // 5: the Other list
  caller.Type("d\rt\r" + std::string(kEnter), 2);
  caller.Type(kEnter, 30);
  EXPECT_EQ(RunListingsDoor(), 0);
  const Screen& slid = caller.ScreenAt(3);
  EXPECT_EQ(Shown(slid, 44, 17, 9), "SATeLiTE ");
  EXPECT_EQ(AttrAt(slid, 44, 17), kConfirmed);
  EXPECT_EQ(Shown(slid, 53, 17, 3), "Sky");
  EXPECT_EQ(AttrAt(slid, 53, 17), kHighlighted);
  EXPECT_EQ(Shown(slid, 53, 18, 5), "Other");
  EXPECT_EQ(AttrAt(slid, 53, 18), kPlain);
  EXPECT_EQ(Shown(slid, 56, 17, 10), "          ") << "the word's old place is wiped";
  EXPECT_EQ(AttrAt(caller.ScreenAt(4), 53, 18), kHighlighted);
  const Screen& other = caller.ScreenAt(5);
  EXPECT_EQ(Shown(other, 53, 17, 3), "   ");
  EXPECT_EQ(Shown(other, 53, 18, 5), "Other");
  EXPECT_EQ(AttrAt(other, 53, 18), kConfirmed);
  EXPECT_EQ(Shown(other, 59, 17, 10), "Euro Sport");
  EXPECT_EQ(AttrAt(other, 59, 17), kHighlighted);
  EXPECT_EQ(Shown(other, 59, 21, 10), "Not Listed");
  EXPECT_EQ(AttrAt(other, 59, 21), kPlain);
}

// Each way through the channel lists and the name it stores.
struct ChannelRow {
  const char* name;
  std::string keys;  // from the group choice to the list's Enter (and a typed channel)
  const char* stored;
};
void PrintTo(const ChannelRow& c, std::ostream* os) { *os << c.name; }

class ChannelChoiceTest : public ListingsTest, public ::testing::WithParamInterface<ChannelRow> {};

TEST_P(ChannelChoiceTest, StoresTheChannelsName) {
  caller.Type(std::string(kRight) + kEnter);
  caller.Type("Some title\r");
  caller.Type(GetParam().keys);
  caller.Type("Sat\r18:00\r");
  caller.Type(std::string(kRight) + kEnter);
  caller.Type(kEnter, 60);
  EXPECT_EQ(RunListingsDoor(), 0);
  EXPECT_EQ(FirstLine("Tvchan.Dat"), GetParam().stored);
  EXPECT_EQ(FirstLine("TvProg.Dat"), "Some title");
}

const std::string R = kRight, D = kDown, U = kUp, E = kEnter;

INSTANTIATE_TEST_SUITE_P(
    Lists, ChannelChoiceTest,
    ::testing::Values(ChannelRow{"Channel5AtOnce", E + E, "Channel 5"},
                      ChannelRow{"Ch4ByUp", E + U + E, "Channel 4"},
                      ChannelRow{"BBc2ByDownDown", E + D + D + E, "BBc 2"},
                      ChannelRow{"Sky1AtOnce", R + E + E + E, "Sky 1"},
                      ChannelRow{"SkyMovies", R + E + E + D + D + E, "Sky Mov"},
                      ChannelRow{"SkyDownDownUp", R + E + E + D + D + U + E, "Sky 2"},
                      ChannelRow{"SkyUpWrapsToSports3", R + E + E + U + E, "S Sport 3"},
                      ChannelRow{"EuroSport", R + E + D + E + E, "Euro Sp"},
                      ChannelRow{"SciFi", R + E + D + E + D + D + D + E, "Sci-Fi"},
                      ChannelRow{"NotListedTyped", R + E + D + E + U + E + "Granada\r", "Granada"},
                      ChannelRow{"NotListedCutAtNine", R + E + D + E + U + E + "Channel Twelve\r", "Channel T"},
                      ChannelRow{"OtherKeysIgnored", "xq" + E + "zz" + D + E, "BBc 1"}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(ListingsTest, TypedFieldsAreCutAndKeptAsTyped) {
  caller.Type(std::string(kRight) + kEnter);
  caller.Type(std::string(60, 'T') + "\r");
  caller.Type(std::string(kEnter) + kEnter);
  caller.Type("Wednesday\r12:00 noon\r");
  caller.Type(std::string(kRight) + kEnter);
  caller.Type(kEnter, 60);
  EXPECT_EQ(RunListingsDoor(), 0);
  EXPECT_EQ(FirstLine("TvProg.Dat"), std::string(46, 'T'));
  EXPECT_EQ(FirstLine("TvDay.Dat"), "Wednesda");
  EXPECT_EQ(FirstLine("TvTime.Dat"), "12:00 no");
}

// A caller's backquote codes are stored as typed but shown as text, in the
// listing's colour, on the screens of everyone who comes later.
TEST_F(ListingsTest, BackquoteCodesInTypedTextsAreShownLiterally) {
  caller.Type(std::string(kRight) + kEnter);
  caller.Type("`f12:Red `s:\r");
  caller.Type(std::string(kEnter) + kEnter);
  caller.Type("`b4:\r``\r");
  caller.Type(std::string(kRight) + kEnter);
  caller.Type(kEnter, 60);
  EXPECT_EQ(RunListingsDoor(), 0);
  EXPECT_EQ(FirstLine("TvProg.Dat"), "`f12:Red `s:");
  EXPECT_EQ(FirstLine("TvDay.Dat"), "`b4:");
  EXPECT_EQ(FirstLine("TvTime.Dat"), "``");
  const Screen& listing = caller.ScreenAt(5);
  EXPECT_EQ(Shown(listing, 6, 14, 12), "`f12:Red `s:");
  EXPECT_EQ(AttrAt(listing, 11, 14) & 0x0F, 14);
  EXPECT_EQ(Shown(listing, 47, 14, 4), "`b4:");
  EXPECT_EQ(AttrAt(listing, 47, 14) >> 4, 0);
  EXPECT_EQ(Shown(listing, 68, 14, 2), "``");
  EXPECT_EQ(Shown(listing, 6, 15, 17), "Coronation Street") << "the screen was not cleared";
}

// A listings file the sysop lost is an empty column, not a failed call: the
// listing shows with its other columns, and the log names the file.
TEST_F(ListingsTest, MissingChannelFileShowsAnEmptyColumnAndIsLogged) {
  std::filesystem::remove(inst.DoorDir() + "/Tvchan.Dat");
  caller.Type(kEnter, 10);
  EXPECT_EQ(RunListingsDoor(), 0);
  EXPECT_THAT(inst.Log(), HasSubstr("Listing file missing, shown empty until the next save: " + inst.DoorDir() +
                                    "/Tvchan.Dat\r\n"));
  EXPECT_THAT(inst.Log(), Not(HasSubstr("Runtime error")));
  const Screen& screen = caller.ScreenAt(0);
  const SampleEntry& first = SampleEntries()[0];
  EXPECT_EQ(Shown(screen, 6, 14, std::string(first.title).size()), first.title);
  EXPECT_EQ(Shown(screen, 57, 14, 9), std::string(9, ' '));
  EXPECT_EQ(inst.dir.Read("NODE1/EXITINFO.BBS").substr(1307, 6), std::string("\x05" "14:05"));
}

}  // namespace
}  // namespace listings_test
