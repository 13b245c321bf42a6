// The display-file search on real files: the forms each kind of caller gets
// in each of the four directories, the order of the directories, names of
// their own, letter case, and what DisplayFile reports.
#include <gtest/gtest.h>

#include <vector>

#include "control/key_buffers.h"
#include "control/key_input.h"
#include "display_fixture.h"

namespace display_test {
namespace {

// The three flags are independent, and CallFor turns each into its own setting on the door's
// builder. What a caller is sent depends on the combination, so a new kind of caller is a new
// constant here, not a new branch in the test.
struct Caller {
  bool rip, avatar, ansi;
};
constexpr Caller kPlain{false, false, false};
constexpr Caller kAnsi{false, false, true};
constexpr Caller kAvatar{false, true, true};
constexpr Caller kRip{true, false, true};
// RIP without ANSI is a case of its own because the fallback differs: with no .RIP file there,
// kRip goes on to X.ANS while this caller goes on to X.ASC.
constexpr Caller kRipPlain{true, false, false};

struct SearchCase {
  const char* name;
  Caller caller;
  // Paths are relative to the door's temporary directory. As the text is the path, the bytes sent
  // tell which of several candidates was chosen.
  std::vector<std::string> files;  // each holds its own path as its text
  std::string asked;
  // Serves twice: as the exact bytes expected on the line, and, by being empty or not, as the
  // choice between kDisplayNotFound and kDisplayShown.
  std::string shown;  // the file shown; "" for none
  // Kept last with a default so that rows which don't need it can leave it out.
  bool emptyLanguageDir = false;
};

// GoogleTest finds this by its name and prints the row's name when a case fails.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class DisplaySearchTest : public ::testing::TestWithParam<SearchCase> {};

// The display's door for the case's caller, whose record has AVATAR
// beside ANSI as a BBS sets both.
StartedDoorBuilder CallFor(const SearchCase& c) {
  // The emulation comes first, from ansi alone; AVATAR and RIP are then added on top. kAvatar
  // therefore starts as an ANSI caller, and kRipPlain stays a plain one with RIP added.
  StartedDoorBuilder call = DisplayCall(c.caller.ansi ? Emulation::Ansi : Emulation::Plain);
  if (c.caller.avatar) call.AnsiAndAvatar();
  if (c.caller.rip) call.Rip();
  if (c.emptyLanguageDir) call.WithoutLanguageTextDir();
  return call;
}

TEST_P(DisplaySearchTest, ShowsTheRightFile) {
  const SearchCase& c = GetParam();
  DisplayDoor d(CallFor(c));
  for (const std::string& file : c.files) d.dir.Write(file, file);
  // The temporary directory is known only at run time, so a row marks a full path by a leading
  // slash: "/RA/SHOW/X.ASC" gets the directory's path put in front. Other names go to the search
  // just as written.
  const std::string asked = c.asked.starts_with("/") ? d.dir.path() + c.asked : c.asked;

  const std::uint8_t result = d.Show(asked);
  EXPECT_EQ(d.Sent(), c.shown);
  EXPECT_EQ(result, c.shown.empty() ? kDisplayNotFound : kDisplayShown);
  // Checked for found and missing files alike: neither way out may leave the display marked as
  // running.
  EXPECT_FALSE(d.door.display.displayActive);
}

// Most rows set the expected file beside one that must lose, so a wrong order shows up as the
// other path. In PlainCallerWithoutAscGoesOnToTheProgramDir, LANG/X.KMO is passed over and
// PROG/X.ASC is sent. Row names become test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Search, DisplaySearchTest,
    ::testing::Values(
        SearchCase{"AnsiCallerGetsTheKitsOwnForm", kAnsi, {"LANG/X.KMO", "LANG/X.ANS"}, "X", "LANG/X.KMO"},
        SearchCase{"AnsiCallerGetsAnsWithoutKmo", kAnsi, {"LANG/X.ANS", "LANG/X.ASC"}, "X", "LANG/X.ANS"},
        SearchCase{"PlainCallerPrefersAscToKmo", kPlain, {"LANG/X.KMO", "LANG/X.ASC"}, "X", "LANG/X.ASC"},
        SearchCase{"PlainCallerWithoutAscGoesOnToTheProgramDir", kPlain, {"LANG/X.KMO", "PROG/X.ASC"}, "X",
                   "PROG/X.ASC"},
        SearchCase{"PlainCallerNeverGetsAns", kPlain, {"LANG/X.ANS", "PROG/X.ANS"}, "X", ""},
        SearchCase{"RipCallerGetsRipOverKmo", kRip, {"LANG/X.KMO", "LANG/X.RIP"}, "X", "LANG/X.RIP"},
        SearchCase{"RipCallerWithoutRipGetsAnsNotKmo", kRip, {"LANG/X.KMO", "LANG/X.ANS"}, "X", "LANG/X.ANS"},
        SearchCase{"PlainRipCallerWithoutRipGetsAsc", kRipPlain, {"LANG/X.KMO", "LANG/X.ASC"}, "X", "LANG/X.ASC"},
        SearchCase{"RipOnlyInTheLanguageDir", kRip, {"PROG/X.RIP", "PROG/X.ASC"}, "X", "PROG/X.ASC"},
        SearchCase{"AvatarCallerPrefersAvtToAns", kAvatar, {"LANG/X.AVT", "LANG/X.ANS"}, "X", "LANG/X.AVT"},
        SearchCase{"AvatarCallerPrefersAvtInTheProgramDir", kAvatar, {"PROG/X.ANS", "PROG/X.AVT"}, "X",
                   "PROG/X.AVT"},
        SearchCase{"AnsiCallerNeverGetsAvt", kAnsi, {"LANG/X.AVT", "LANG/X.ASC"}, "X", "LANG/X.ASC"},
        SearchCase{"KmoFirstInTheProgramDir", kAnsi, {"PROG/X.ANS", "PROG/X.KMO"}, "X", "PROG/X.KMO"},
        SearchCase{"ProgramDirBeforeCurrentDir", kPlain, {"NODE1/X.ASC", "PROG/X.ASC"}, "X", "PROG/X.ASC"},
        SearchCase{"CurrentDirBeforeBbsDir", kAnsi, {"NODE1/X.ANS", "TXT/X.KMO"}, "X", "NODE1/X.ANS"},
        SearchCase{"BbsDirLast", kAvatar, {"TXT/X.ASC"}, "X", "TXT/X.ASC"},
        SearchCase{"NameAloneInTheCurrentDir", kAnsi, {"NODE1/X", "RA/X.ASC"}, "X", "NODE1/X"},
        SearchCase{"LetterCaseOfTheFileIgnored", kAnsi, {"LANG/x.kmo"}, "X", "LANG/x.kmo"},
        SearchCase{"LetterCaseOfTheNameIgnored", kAnsi, {"PROG/TVCHAN.ANS"}, "TvChan", "PROG/TVCHAN.ANS"},
        SearchCase{"NameWithADotIsOpenedAsPassed", kAnsi, {"NODE1/X.TXT", "LANG/X.TXT.KMO"}, "x.txt",
                   "NODE1/X.TXT"},
        SearchCase{"NameWithADotGetsNoExtension", kAnsi, {"LANG/README.TXT.ASC", "PROG/README.TXT.ASC"},
                   "readme.txt", ""},
        SearchCase{"PathWithASlash", kAnsi, {"RA/SHOW/X.ASC"}, "/RA/SHOW/X.ASC", "RA/SHOW/X.ASC"},
        SearchCase{"EmptyLanguageDirIsTheCurrentDir", kAnsi, {"NODE1/X.ANS", "PROG/X.KMO"}, "X", "NODE1/X.ANS",
                   true},
        SearchCase{"NothingFound", kAvatar, {"PROG/Y.ASC"}, "X", ""}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST(DisplayDosPathTest, DosPathOfTheBbsDisplayDirIsResolved) {
  DisplayDoor d(DisplayCall().TextFilesDir("C:\\TXT"));
  // RA_DRIVE_C stands for drive C:, so C:\TXT leads to TXT in the temporary directory. It can be
  // set only once the door exists, since the door owns that directory.
  d.vp.process().SetEnv("RA_DRIVE_C", d.dir.path());
  d.dir.Write("TXT/LOCKOUT.ASC", "locked");
  EXPECT_EQ(d.Show("LockOut"), kDisplayShown);
  EXPECT_EQ(d.Sent(), "locked");
}

TEST_F(DisplayTest, NotFoundLeavesStopKeysAndKeysAlone) {
  d.vp.link().QueueInput("k");
  DoorWrite(door, "");  // the poll after it takes the key
  // Stop keys and paging are passed on purpose: a search that fails must return before either
  // takes effect, which the empty StopKeys below confirms.
  EXPECT_EQ(d.Show("missing", "sS", Paging::ByPage), kDisplayNotFound);
  EXPECT_EQ(StopKeys(door), Text());
  // The caller's key is the next one the door reads, and the only one.
  ASSERT_TRUE(KeysWaiting(door.keys));
  EXPECT_EQ(GetKey(door), 'k');
  EXPECT_FALSE(KeysWaiting(door.keys));
  EXPECT_FALSE(door.display.displayActive);
}

TEST_F(DisplayTest, AFileIsSentWholeThroughTheOutput) {
  std::string text;
  // The text has no line ends and its length is exact, so a piece lost or sent twice at a buffer's
  // edge makes the comparison fail.
  for (int i = 0; i < 1000; ++i) text += static_cast<char>('a' + i % 26);
  d.dir.Write("PROG/LONG.ASC", text);
  EXPECT_EQ(d.Show("long"), kDisplayShown);
  EXPECT_EQ(d.Sent(), text);
}

TEST_F(DisplayTest, TheFileIsClosedAfterTheDisplay) {
  d.dir.Write("PROG/X.ASC", "once");
  d.Show("X");
  std::unique_ptr<FileHandle> writer;
  // Share::DenyAll refuses the open while another handle to the file exists, so success here shows
  // that the display let go of its own.
  EXPECT_EQ(d.vp.files().Open(d.dir / "PROG/X.ASC", Access::Write, Share::DenyAll, Disposition::OpenExisting,
                              writer),
            dos_error::kNone);
}

}  // namespace
}  // namespace display_test
