// The listings files on a real temporary directory: loading with cuts and
// short files, saving with the entry on top, run-time errors, and failed
// saves that leave every file as it was.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "lifecycle/door.h"
#include "app/listings_files.h"
#include "support/started_door.h"
#include "support/temp_dir.h"
#include "util/unwind_to_exit.h"

namespace {

const char* const kFileNames[] = {"TvProg.Dat", "Tvchan.Dat", "TvTime.Dat", "TvDay.Dat"};
const char* const kTemporaryNames[] = {"TvProg.Tmp", "Tvchan.Tmp", "TvTime.Tmp", "TvDay.Tmp"};

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Nine distinct lines per column: "<prefix>1" .. "<prefix>9".
std::vector<std::string> Numbered(const std::string& prefix) {
  std::vector<std::string> lines;
  for (int n = 1; n <= 9; ++n) lines.push_back(prefix + std::to_string(n));
  return lines;
}

std::size_t SplitCount(const std::string& bytes) {
  std::size_t lines = 0;
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  return bytes.ends_with("\r\n") ? lines : lines + 1;
}

class ListingsFilesTest : public ::testing::Test {
 protected:
  void WriteSample() {
    dir.Write("TvProg.Dat", Lines(Numbered("Title ")));
    dir.Write("Tvchan.Dat", Lines(Numbered("Chan ")));
    dir.Write("TvTime.Dat", Lines(Numbered("T")));
    dir.Write("TvDay.Dat", Lines(Numbered("D")));
  }
  std::string Snapshot() {
    std::string all;
    for (const char* name : kFileNames) all += std::string(name) + ":" + dir.Read(name) + "|";
    return all;
  }
  // The exit code a run-time error carries, or -1 when none was raised.
  template <typename Body>
  int RunTimeErrorOf(Body body) {
    try {
      body();
    } catch (const DoorEnded& ending) {
      EXPECT_TRUE(ending.isRunTimeError);
      return ending.exitCode;
    }
    return -1;
  }
  // What the last refused save told the sysop, or "" when none was.
  std::string Refusal() {
    const auto& told = started.vp.process().startFailures();
    return told.empty() ? std::string() : told.back();
  }
  static NewProgramme Entry(const std::string& tag) {
    return {Text("Title " + tag), Text("Ch" + tag), Text("D" + tag), Text("T" + tag)};
  }

  void ExpectConcurrentSavesKeepRowsWhole(const std::vector<std::string>& programDirs, int saves);

  // The door in the directory of the listings, before its start.
  StartedDoor started{StartedDoorBuilder().BeforeStart().CurrentDir("").ProgramDir("")};
  const TempDir& dir = started.dir;
  Door& door = started.door;
  Listing listing;
};

TEST_F(ListingsFilesTest, LoadFillsTheFourColumnsInEntryOrder) {
  WriteSample();
  LoadListings(door, listing);
  for (std::size_t n = 0; n < kListingEntries; ++n) {
    const std::string number = std::to_string(n + 1);
    EXPECT_EQ(listing.titles[n], Text("Title " + number));
    EXPECT_EQ(listing.channels[n], Text("Chan " + number));
    EXPECT_EQ(listing.times[n], Text("T" + number));
    EXPECT_EQ(listing.days[n], Text("D" + number));
  }
}

// Each column keeps its own number of characters; the rest of the line is
// skipped, not carried into the next entry.
TEST_F(ListingsFilesTest, LoadCutsEachColumnAtItsLimit) {
  dir.Write("TvProg.Dat", Lines({std::string(60, 'a'), "second"}));
  dir.Write("Tvchan.Dat", Lines({"Channel Twelve", "BBc 2"}));
  dir.Write("TvTime.Dat", Lines({"12:00 noon", "13:00"}));
  dir.Write("TvDay.Dat", Lines({"Wednesday", "Thu"}));
  LoadListings(door, listing);
  EXPECT_EQ(listing.titles[0], Text(std::string(46, 'a')));
  EXPECT_EQ(listing.titles[1], Text("second"));
  EXPECT_EQ(listing.channels[0], Text("Channel T"));
  EXPECT_EQ(listing.channels[1], Text("BBc 2"));
  EXPECT_EQ(listing.times[0], Text("12:00 no"));
  EXPECT_EQ(listing.times[1], Text("13:00"));
  EXPECT_EQ(listing.days[0], Text("Wednesda"));
  EXPECT_EQ(listing.days[1], Text("Thu"));
}

TEST_F(ListingsFilesTest, ShortFilesGiveEmptyEntriesAndLinesAfterTheNinthAreIgnored) {
  WriteSample();
  dir.Write("TvProg.Dat", Lines({"one", "two", "three"}));
  dir.Write("TvDay.Dat", "");
  std::vector<std::string> eleven = Numbered("T");
  eleven.push_back("T10");
  eleven.push_back("T11");
  dir.Write("TvTime.Dat", Lines(eleven));
  listing.titles[5] = "left over";
  LoadListings(door, listing);
  EXPECT_EQ(listing.titles[2], Text("three"));
  for (std::size_t n = 3; n < kListingEntries; ++n) EXPECT_EQ(listing.titles[n], Text()) << n;
  for (const Text& day : listing.days) EXPECT_EQ(day, Text());
  EXPECT_EQ(listing.times[8], Text("T9"));
}

TEST_F(ListingsFilesTest, SaveOfAThreeLineFileWritesNineLines) {
  WriteSample();
  dir.Write("TvProg.Dat", Lines({"one", "two", "three"}));
  SaveNewProgramme(door, Entry("new"), listing);
  EXPECT_EQ(dir.Read("TvProg.Dat"), Lines({"Title new", "one", "two", "three", "", "", "", "", ""}));
  EXPECT_EQ(listing.titles[0], Text("Title new"));
  EXPECT_EQ(listing.titles[3], Text("three"));
}

TEST_F(ListingsFilesTest, SavePutsTheEntryOnTopOfEveryFileAndDropsTheOldest) {
  WriteSample();
  SaveNewProgramme(door, Entry("X"), listing);
  const std::vector<std::pair<const char*, std::vector<std::string>>> expected = {
      {"TvProg.Dat", {"Title X", "Title 1", "Title 2", "Title 3", "Title 4", "Title 5", "Title 6", "Title 7", "Title 8"}},
      {"Tvchan.Dat", {"ChX", "Chan 1", "Chan 2", "Chan 3", "Chan 4", "Chan 5", "Chan 6", "Chan 7", "Chan 8"}},
      {"TvTime.Dat", {"TX", "T1", "T2", "T3", "T4", "T5", "T6", "T7", "T8"}},
      {"TvDay.Dat", {"DX", "D1", "D2", "D3", "D4", "D5", "D6", "D7", "D8"}},
  };
  for (const auto& [name, lines] : expected) EXPECT_EQ(dir.Read(name), Lines(lines)) << name;
  EXPECT_FALSE(dir.Exists("TvProg.Tmp"));
  EXPECT_FALSE(dir.Exists("TvDay.Tmp"));
}

// The copy on disk counts, not the one loaded when the screen was drawn.
TEST_F(ListingsFilesTest, SaveReadsTheFilesAgainBeforeWriting) {
  WriteSample();
  LoadListings(door, listing);
  dir.Write("TvProg.Dat", Lines(Numbered("Other node ")));
  SaveNewProgramme(door, Entry("X"), listing);
  EXPECT_EQ(dir.Read("TvProg.Dat").substr(0, 30), "Title X\r\nOther node 1\r\nOther n");
  EXPECT_EQ(listing.titles[1], Text("Other node 1"));
}

TEST_F(ListingsFilesTest, LongStoredTitleIsWrittenBackCutAndBytesAreKeptAsTyped) {
  WriteSample();
  dir.Write("TvProg.Dat", Lines({std::string(60, 'z')}));
  NewProgramme entry = Entry("x");
  entry.title = Text("Caf\x82 `f4: news \xe1");
  SaveNewProgramme(door, entry, listing);
  EXPECT_EQ(dir.Read("TvProg.Dat"),
            Lines({"Caf\x82 `f4: news \xe1", std::string(46, 'z'), "", "", "", "", "", "", ""}));
}

TEST_F(ListingsFilesTest, TenSavesKeepTheNineNewestNewestFirst) {
  WriteSample();
  for (int n = 1; n <= 10; ++n) SaveNewProgramme(door, Entry(std::to_string(n)), listing);
  std::vector<std::string> titles, times;
  for (int n = 10; n >= 2; --n) {
    titles.push_back("Title " + std::to_string(n));
    times.push_back("T" + std::to_string(n));
  }
  EXPECT_EQ(dir.Read("TvProg.Dat"), Lines(titles));
  EXPECT_EQ(dir.Read("TvTime.Dat"), Lines(times));
}

// A listing with one file missing loads that column empty; the next save
// makes the file anew (the entry on top, eight empty lines) and the other
// three go on as before.
TEST_F(ListingsFilesTest, MissingFileIsAnEmptyColumnUntilTheNextSaveMakesIt) {
  for (const char* missing : kFileNames) {
    SCOPED_TRACE(missing);
    WriteSample();
    std::filesystem::remove(dir / missing);
    LoadListings(door, listing);
    EXPECT_EQ(listing.titles[0], Text(missing == kFileNames[0] ? "" : "Title 1"));
    EXPECT_EQ(listing.days[0], Text(missing == kFileNames[3] ? "" : "D1"));
    EXPECT_TRUE(SaveNewProgramme(door, Entry("X"), listing));
    EXPECT_EQ(SplitCount(dir.Read(missing)), 9u);
    EXPECT_EQ(dir.Read("TvProg.Dat").substr(0, 9), "Title X\r\n");
    EXPECT_EQ(dir.Read("TvDay.Dat").substr(0, 4), "DX\r\n");
    EXPECT_EQ(dir.Read("TvTime.Dat").substr(0, 8), missing == kFileNames[2] ? "TX\r\n\r\n\r\n" : "TX\r\nT1\r\n");
  }
}

TEST_F(ListingsFilesTest, MissingProgramDirectoryIsRunTimeErrorThree) {
  StartedDoor gone{StartedDoorBuilder().BeforeStart().CurrentDir("").ProgramPath(dir / "gone/tvvantor")};
  EXPECT_EQ(RunTimeErrorOf([&] { LoadListings(gone.door, listing); }), 3);
}

// Where no lock file can be made (a directory stands in its place, as good
// as a program directory the door may not write in) the listing still
// loads, but a save is refused, changes nothing, and says why.
TEST_F(ListingsFilesTest, WithoutALockFileTheListingLoadsAndASaveFails) {
  WriteSample();
  dir.MakeDir("TvVantor.Lck");
  LoadListings(door, listing);
  EXPECT_EQ(listing.titles[0], Text("Title 1"));
  const std::string before = Snapshot();
  EXPECT_FALSE(SaveNewProgramme(door, Entry("X"), listing));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Refusal(), "New program NOT saved: " + dir / "TvVantor.Lck" + ": a directory, not a lock file");
}

// A temporary that cannot be created (here a directory is in its place)
// fails the save after the first files were written: none is put in place
// and the temporaries already written are gone.
TEST_F(ListingsFilesTest, FailureWritingALaterFileLeavesAllFourAsTheyWere) {
  WriteSample();
  dir.Write("TvDay.Tmp/kept");
  const std::string before = Snapshot();
  EXPECT_FALSE(SaveNewProgramme(door, Entry("X"), listing));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Refusal(), "New program NOT saved: " + dir / "TvDay.Dat" + ": " + dir / "TvDay.Tmp" +
                           ": a directory that cannot be set aside (Directory not empty)");
  EXPECT_TRUE(dir.Exists("TvDay.Tmp/kept"));
  EXPECT_FALSE(dir.Exists("TvProg.Tmp"));
  EXPECT_FALSE(dir.Exists("Tvchan.Tmp"));
  EXPECT_FALSE(dir.Exists("TvTime.Tmp"));
}

// What an interrupted save left behind is overwritten, not carried over.
TEST_F(ListingsFilesTest, LeftoverTemporaryDoesNotLeakIntoTheFiles) {
  WriteSample();
  dir.Write("TvProg.Tmp", std::string(500, '#'));
  SaveNewProgramme(door, Entry("X"), listing);
  EXPECT_EQ(dir.Read("TvProg.Dat").find('#'), std::string::npos);
  EXPECT_EQ(dir.Read("TvProg.Dat").substr(0, 9), "Title X\r\n");
}

namespace fs = std::filesystem;

// Every node's user may write the program directory, so a link planted under
// a temporary's name or the lock's must not make the door write, create or
// rename anything through it.
TEST_F(ListingsFilesTest, PlantedTemporaryLinksAreNotWrittenThrough) {
  struct Plant {
    const char* name;
    bool targetExists;
  };
  for (const Plant plant : {Plant{"ToAFile", true}, Plant{"Dangling", false}}) {
    SCOPED_TRACE(plant.name);
    TempDir elsewhere;
    if (plant.targetExists) elsewhere.Write("victim", "precious\n");
    WriteSample();
    for (const char* temporary : kTemporaryNames) {
      fs::remove(dir / temporary);
      fs::create_symlink(elsewhere / "victim", dir / temporary);
    }
    SaveNewProgramme(door, Entry("X"), listing);
    if (plant.targetExists) {
      EXPECT_EQ(elsewhere.Read("victim"), "precious\n");
    } else {
      EXPECT_FALSE(elsewhere.Exists("victim"));
    }
    for (const char* name : kFileNames) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name))) << name;
    }
    EXPECT_EQ(dir.Read("TvProg.Dat").substr(0, 9), "Title X\r\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "TvDay.Tmp")));
  }
}

// A lock file planted as a link to somewhere else is not created there: the
// link is set aside, the lock taken on a file of the door's own, and the
// listing loads and saves as ever.
TEST_F(ListingsFilesTest, PlantedLockLinkIsNotFollowed) {
  TempDir elsewhere;
  WriteSample();
  fs::create_symlink(elsewhere / "created", dir / kListingsLockName);
  LoadListings(door, listing);
  EXPECT_EQ(listing.titles[0], Text("Title 1"));
  EXPECT_TRUE(SaveNewProgramme(door, Entry("X"), listing));
  EXPECT_EQ(dir.Read("TvProg.Dat").substr(0, 9), "Title X\r\n");
  EXPECT_FALSE(elsewhere.Exists("created"));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / kListingsLockName)));
}

// An empty directory (a sysop's slip, or left by another user) in a
// temporary's place goes as a planted link would, and the save goes on.
TEST_F(ListingsFilesTest, EmptyDirectoryInATemporarysPlaceIsSetAside) {
  WriteSample();
  dir.MakeDir("TvProg.Tmp");
  EXPECT_TRUE(SaveNewProgramme(door, Entry("X"), listing));
  EXPECT_EQ(dir.Read("TvProg.Dat").substr(0, 9), "Title X\r\n");
  EXPECT_FALSE(dir.Exists("TvProg.Tmp"));
}

// Every node's user may write the program directory, so a link there is
// followed to a file it replaces only when it is the door's user's own (the
// sysop's sharing, above) or the directory owner's. Anyone else's link is
// refused: the listing still shows through it, the save changes nothing,
// and the sysop is told which file and why. Two users need root (for lchown).
struct LinkOwnerCase {
  const char* name;
  bool linkOfAnotherUser;
  bool directoryOfThatUser;
  bool followed;
};
void PrintTo(const LinkOwnerCase& c, std::ostream* os) { *os << c.name; }

class ListingsLinkOwnerTest : public ListingsFilesTest, public ::testing::WithParamInterface<LinkOwnerCase> {};

constexpr uid_t kNobody = 65534;

TEST_P(ListingsLinkOwnerTest, LinkIsFollowedOnlyWhenItsOwnerMayBeTrusted) {
  const LinkOwnerCase& c = GetParam();
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root";
  TempDir elsewhere;
  elsewhere.Write("victim", Lines(Numbered("V")));
  WriteSample();
  fs::remove(dir / "TvTime.Dat");
  fs::create_symlink(elsewhere / "victim", dir / "TvTime.Dat");
  if (c.linkOfAnotherUser) {
    ASSERT_EQ(::lchown((dir / "TvTime.Dat").c_str(), kNobody, kNobody), 0);
  }
  if (c.directoryOfThatUser) {
    ASSERT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
  }
  LoadListings(door, listing);
  EXPECT_EQ(listing.times[0], Text("V1"));
  const std::string before = Snapshot();
  EXPECT_EQ(SaveNewProgramme(door, Entry("X"), listing), c.followed);
  EXPECT_TRUE(fs::is_symlink(dir / "TvTime.Dat"));
  if (c.followed) {
    EXPECT_EQ(elsewhere.Read("victim").substr(0, 8), "TX\r\nV1\r\n");
  } else {
    EXPECT_EQ(elsewhere.Read("victim"), Lines(Numbered("V")));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Refusal(), "New program NOT saved: " + dir / "TvTime.Dat" +
                             ": a link of user 65534, neither the door's user nor its directory's owner: not followed");
    // Nor does the lock go where the link points.
    EXPECT_FALSE(elsewhere.Exists(kListingsLockName));
  }
  ASSERT_EQ(::chown(dir.path().c_str(), 0, 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Owners, ListingsLinkOwnerTest,
                         ::testing::Values(LinkOwnerCase{"TheDoorUsersOwn", false, false, true},
                                           LinkOwnerCase{"AnotherUsersInTheDoorsDirectory", true, false, false},
                                           LinkOwnerCase{"TheDirectoryOwners", true, true, true}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A sysop shares one listing between doors by linking the four files to it:
// a save writes the shared files and leaves the links as links.
TEST_F(ListingsFilesTest, LinkedListingFilesStayLinksToTheSharedListing) {
  TempDir shared;
  const std::vector<std::pair<const char*, std::string>> contents = {{"TvProg.Dat", Lines(Numbered("Title "))},
                                                                     {"Tvchan.Dat", Lines(Numbered("Chan "))},
                                                                     {"TvTime.Dat", Lines(Numbered("T"))},
                                                                     {"TvDay.Dat", Lines(Numbered("D"))}};
  for (const auto& [name, bytes] : contents) {
    shared.Write(name, bytes);
    fs::create_symlink(shared / name, dir / name);
  }
  SaveNewProgramme(door, Entry("X"), listing);
  for (const char* name : kFileNames) {
    EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
    EXPECT_EQ(fs::read_symlink(dir / name), fs::path(shared / name)) << name;
  }
  EXPECT_EQ(shared.Read("TvProg.Dat").substr(0, 18), "Title X\r\nTitle 1\r\n");
  EXPECT_EQ(shared.Read("TvDay.Dat").substr(0, 8), "DX\r\nD1\r\n");
  for (const fs::path& left : {fs::path(dir.path()), fs::path(shared.path())}) {
    for (const auto& entry : fs::directory_iterator(left)) {
      EXPECT_NE(entry.path().extension(), ".Tmp") << entry.path();
    }
  }
}

struct ModeCase {
  const char* name;
  mode_t mode;
  mode_t umask;
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ListingsFileModeTest : public ListingsFilesTest, public ::testing::WithParamInterface<ModeCase> {};

// A replaced file keeps the permission bits it had, whatever the umask the
// BBS starts the door with.
TEST_P(ListingsFileModeTest, ReplacedFileKeepsItsPermissionBits) {
  WriteSample();
  for (const char* name : kFileNames) fs::permissions(dir / name, fs::perms(GetParam().mode));
  const mode_t previous = ::umask(GetParam().umask);
  SaveNewProgramme(door, Entry("X"), listing);
  ::umask(previous);
  for (const char* name : kFileNames) {
    struct stat info {};
    ASSERT_EQ(::stat((dir / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, GetParam().mode) << name;
  }
  EXPECT_EQ(dir.Read("TvTime.Dat").substr(0, 4), "TX\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, ListingsFileModeTest,
                         ::testing::Values(ModeCase{"GroupReadsUnderUmask077", 0640, 077},
                                           ModeCase{"GroupWritesUnderUmask022", 0664, 022},
                                           ModeCase{"OwnerOnlyUnderUmask0", 0600, 0},
                                           ModeCase{"OthersReadUnderUmask027", 0604, 027}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

// A listing file the door may not write is a refused save, as rewriting it
// in place would be: all four files as they were, and the sysop told why.
TEST_F(ListingsFilesTest, ReadOnlyListingFileFailsTheSaveWithAccessDenied) {
  for (const char* readOnly : kFileNames) {
    SCOPED_TRACE(readOnly);
    WriteSample();
    fs::permissions(dir / readOnly, fs::perms(0444));
    const std::string before = Snapshot();
    EXPECT_FALSE(SaveNewProgramme(door, Entry("X"), listing));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Refusal(), "New program NOT saved: " + dir / readOnly + ": read-only");
    EXPECT_EQ(fs::status(dir / readOnly).permissions(), fs::perms(0444));
    for (const char* temporary : kTemporaryNames) {
      EXPECT_FALSE(dir.Exists(temporary)) << temporary;
    }
    fs::permissions(dir / readOnly, fs::perms(0644));
  }
}

// The files are found whatever the letter case on disk, as the BBS's files are.
TEST_F(ListingsFilesTest, FilesAreFoundRegardlessOfLetterCase) {
  dir.Write("TVPROG.DAT", Lines({"upper"}));
  dir.Write("tvchan.dat", Lines({"lower"}));
  dir.Write("TvTime.Dat", Lines({"t"}));
  dir.Write("TVDAY.dat", Lines({"d"}));
  LoadListings(door, listing);
  EXPECT_EQ(listing.titles[0], Text("upper"));
  EXPECT_EQ(listing.channels[0], Text("lower"));
  SaveNewProgramme(door, Entry("X"), listing);
  EXPECT_EQ(dir.Read("TVPROG.DAT").substr(0, 16), "Title X\r\nupper\r\n");
}

// Several processes saving as fast as they can, each from the program
// directory it is given: every row stays one process's entry and each keeps
// its newest saves, newest first, in the listing `dir` holds. Without a lock
// shared by all, rows mix fields of different savers within a few saves.
void ListingsFilesTest::ExpectConcurrentSavesKeepRowsWhole(const std::vector<std::string>& programDirs, int saves) {
  WriteSample();
  std::vector<pid_t> children;
  for (int p = 1; p <= static_cast<int>(programDirs.size()); ++p) {
    const pid_t child = fork();
    if (child == 0) {
      int status = 0;
      try {
        StartedDoor saver{StartedDoorBuilder().BeforeStart().CurrentDir(dir.path()).ProgramDir(
            programDirs[static_cast<std::size_t>(p - 1)])};
        Listing seen;
        for (int k = 1; k <= saves; ++k) {
          SaveNewProgramme(saver.door, Entry(std::to_string(p) + "-" + std::to_string(k)), seen);
        }
      } catch (...) {
        status = 1;
      }
      _exit(status);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  LoadListings(door, listing);
  std::map<int, std::vector<int>> kept;
  for (std::size_t row = 0; row < kListingEntries; ++row) {
    std::smatch m;
    const std::string title = listing.titles[row].str();
    ASSERT_TRUE(std::regex_match(title, m, std::regex("Title (\\d)-(\\d+)"))) << title;
    const std::string tag = m[1].str() + "-" + m[2].str();
    EXPECT_EQ(listing.channels[row], Text("Ch" + tag)) << row;
    EXPECT_EQ(listing.days[row], Text("D" + tag)) << row;
    EXPECT_EQ(listing.times[row], Text("T" + tag)) << row;
    kept[std::stoi(m[1])].push_back(std::stoi(m[2]));
  }
  for (const auto& [process, numbers] : kept) {
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], saves - static_cast<int>(i)) << process;
  }
  for (const char* name : kFileNames) EXPECT_EQ(SplitCount(dir.Read(name)), kListingEntries) << name;
}

TEST_F(ListingsFilesTest, ConcurrentSavesFromSeveralProcessesKeepRowsWhole) {
  ExpectConcurrentSavesKeepRowsWhole({dir.path(), dir.path(), dir.path(), dir.path()}, 40);
}

// Doors in two directories sharing the listing through links take turns
// through one lock, the one beside the shared files.
TEST_F(ListingsFilesTest, DoorsSharingTheListingThroughLinksTakeTurns) {
  TempDir first, second;
  for (const TempDir* doorDir : {&first, &second}) {
    for (const char* name : kFileNames) fs::create_symlink(dir / name, *doorDir / name);
  }
  ExpectConcurrentSavesKeepRowsWhole({first.path(), second.path(), first.path(), second.path()}, 15);
  EXPECT_TRUE(dir.Exists(kListingsLockName));
  EXPECT_FALSE(first.Exists(kListingsLockName));
  for (const char* name : kFileNames) EXPECT_TRUE(fs::is_symlink(first / name)) << name;
}

}  // namespace
