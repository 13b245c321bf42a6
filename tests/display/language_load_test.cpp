// LoadLanguage and CloseLanguage: the caller's language, then language 1,
// then the default file, with the warnings on the local screen, their
// pauses and the log line; user.language afterwards; the file held open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texts/language_test_files.h"

namespace language_test {
namespace {

using Lines = std::vector<std::string>;

const std::string kRequestedUnusable = "Unable to use requested .RAL file. Trying language 1.";
const std::string kFirstUnusable = "Unable to use language 1. Trying ENGLISH.RAL";
const std::string kNoFile = "WARNING: Unable to open any .RAL file. Some text may be suppressed!";

class LoadLanguageTest : public LanguageFixture {
 protected:
  // A .RAL file whose text 1 names it, so a test sees which file serves.
  std::string WriteRal(const std::string& relative, const std::string& text1) {
    return dir.Write(relative, RalBytes({{0, text1}}));
  }
  // LANGUAGE.RA in the BBS directory with languages 1 to 3, each with a file.
  void WriteThreeLanguages() {
    dir.Write("RA/LANGUAGE.RA", LanguageList({{"English", WriteRal("RA/ONE.RAL", "one"), dir / "TXT1"},
                                              {"Deutsch", WriteRal("RA/TWO.RAL", "two"), dir / "TXT2"},
                                              {"Francais", WriteRal("RA/THREE.RAL", "three"), ""}}));
  }
  void Load(std::uint8_t language) {
    SetLanguage(language);
    LoadLanguage(door);
  }
  std::string Text1() { return GetText(door, 1).str(); }
};

TEST_F(LoadLanguageTest, CallersLanguageServesWithoutAWord) {
  WriteThreeLanguages();
  Load(2);
  EXPECT_EQ(Text1(), "two");
  EXPECT_EQ(Language(), 2);
  EXPECT_EQ(RecordName().str(), "Deutsch");
  EXPECT_EQ(LanguageInUse(door).get(languagera::textDir).str(), dir / "TXT2");
  EXPECT_EQ(LanguageFileTextCount(door), 1);
  EXPECT_EQ(ConsoleLines(), Lines{});
  EXPECT_EQ(PausedMilliseconds(), 0u);
  EXPECT_EQ(Log(), "");
}

TEST_F(LoadLanguageTest, LanguageZeroIsLanguageOneAndIsStoredBack) {
  WriteThreeLanguages();
  Load(0);
  EXPECT_EQ(Text1(), "one");
  EXPECT_EQ(Language(), 1);
  EXPECT_EQ(ConsoleLines(), Lines{});
}

// The caller's language cannot be used, language 1 can: one warning and one
// pause, and user.language keeps the number asked for.
struct UnusableCase {
  const char* name;
  std::uint8_t language;
  void (*damage)(const TempDir& dir);
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class RequestedLanguageUnusable : public LoadLanguageTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(RequestedLanguageUnusable, FallsBackToLanguageOne) {
  WriteThreeLanguages();
  if (GetParam().damage) GetParam().damage(dir);
  Load(GetParam().language);
  EXPECT_EQ(Text1(), "one");
  EXPECT_EQ(RecordName().str(), "English");
  EXPECT_EQ(Language(), GetParam().language);
  EXPECT_EQ(ConsoleLines(), Lines{kRequestedUnusable});
  EXPECT_EQ(PausedMilliseconds(), 1000u);
  EXPECT_EQ(Log(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestedLanguageUnusable,
    ::testing::Values(
        UnusableCase{"BeyondTheLastRecord", 5, nullptr},
        UnusableCase{"JustBeyondTheLastRecord", 4, nullptr},
        UnusableCase{"ItsRalFileIsMissing", 2, [](const TempDir& d) { std::filesystem::remove(d / "RA/TWO.RAL"); }},
        UnusableCase{"OnlyPartOfItsRecordIsThere",
                     3, [](const TempDir& d) { std::filesystem::resize_file(d / "RA/LANGUAGE.RA", 2 * 466 + 465); }}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(LoadLanguageTest, StartDirectoryListComesBeforeTheBbsDirectoryList) {
  WriteThreeLanguages();
  dir.Write("NODE1/LANGUAGE.RA", LanguageList({{"Node", WriteRal("NODE1/NODE.RAL", "node"), ""}}));
  Load(1);
  EXPECT_EQ(Text1(), "node");
  EXPECT_EQ(RecordName().str(), "Node");
}

TEST_F(LoadLanguageTest, StartDirectoryListDecidesEvenWhenItLacksTheLanguage) {
  // The BBS directory is only asked when the start directory has no list.
  WriteThreeLanguages();
  dir.Write("NODE1/LANGUAGE.RA", LanguageList({{"Node", WriteRal("NODE1/NODE.RAL", "node"), ""}}));
  Load(2);
  EXPECT_EQ(Text1(), "node");
  EXPECT_EQ(ConsoleLines(), Lines{kRequestedUnusable});
}

TEST_F(LoadLanguageTest, RalNameIsADosPathFromTheCurrentDirectory) {
  WriteRal("NODE1/Lang/Deutsch.ral", "relativ");
  dir.Write("RA/LANGUAGE.RA", LanguageList({{"Deutsch", "LANG\\DEUTSCH.RAL", ""}}));
  Load(1);
  EXPECT_EQ(Text1(), "relativ");
  EXPECT_EQ(ConsoleLines(), Lines{});
}

TEST_F(LoadLanguageTest, EmptyRalNameIsUsableWithTheBuiltInTexts) {
  dir.Write("RA/LANGUAGE.RA", LanguageList({{"Builtin", "", dir / "TXT"}}));
  Load(1);
  EXPECT_EQ(ConsoleLines(), Lines{});
  EXPECT_EQ(LanguageFileTextCount(door), 0);
  EXPECT_FALSE(LanguageFileOpen(door));
  EXPECT_EQ(RecordName().str(), "Builtin");
  EXPECT_EQ(Language(), 1);
  EXPECT_EQ(Text1(), "Y Yes");
}

// Neither the caller's language nor language 1: the default file in the
// current directory serves, as language 0 named "Default".
struct DefaultCase {
  const char* name;
  bool withList;  // a LANGUAGE.RA whose language 1 names a missing file
  std::uint8_t language;
};

void PrintTo(const DefaultCase& c, std::ostream* os) { *os << c.name; }

class DefaultFileServes : public LoadLanguageTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(DefaultFileServes, WithTwoWarningsAndOnePause) {
  WriteRal("NODE1/ENGLISH.RAL", "default");
  if (GetParam().withList) dir.Write("RA/LANGUAGE.RA", LanguageList({{"Gone", dir / "RA/GONE.RAL", dir / "TXT"}}));
  Load(GetParam().language);
  EXPECT_EQ(ConsoleLines(), (Lines{kRequestedUnusable, kFirstUnusable}));
  EXPECT_EQ(PausedMilliseconds(), 1000u);
  EXPECT_EQ(Language(), 0);
  EXPECT_EQ(RecordName().str(), "Default");
  EXPECT_EQ(RecordRalFile().str(), "ENGLISH.RAL");
  EXPECT_EQ(Text1(), "default");
  EXPECT_EQ(GetText(door, 2).str(), "N No") << "texts the file lacks are the built-in ones";
  EXPECT_EQ(Log(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultFileServes,
                         ::testing::Values(DefaultCase{"NoLanguageListAnywhere", false, 3},
                                           DefaultCase{"LanguageOneFileMissing", true, 1},
                                           DefaultCase{"LanguageZeroAndNoList", false, 0}),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(LoadLanguageTest, DefaultFileNameIsTrimmedBeforeUse) {
  WriteRal("NODE1/ENGLISH.RAL", "default");
  SetDefaultLanguageFile(door, "  ENGLISH.RAL ");
  Load(1);
  EXPECT_EQ(ConsoleLines(), (Lines{kRequestedUnusable, "Unable to use language 1. Trying   ENGLISH.RAL"}));
  EXPECT_EQ(RecordRalFile().str(), "ENGLISH.RAL");
  EXPECT_EQ(Text1(), "default");
}

// A default file deeper than the record's 60 characters is opened by its
// whole path; the record keeps what its field holds.
TEST_F(LoadLanguageTest, DefaultFileOfALongPathIsOpenedWhole) {
  const std::string deep = "NODE1/" + std::string(40, 'd') + "/" + std::string(40, 'e') + "/ENGLISH.RAL";
  const std::string path = WriteRal(deep, "deep default");
  ASSERT_GT(path.size(), 80u);
  SetDefaultLanguageFile(door, Text(path));
  Load(1);
  EXPECT_EQ(Language(), 0);
  EXPECT_EQ(Text1(), "deep default");
  EXPECT_EQ(RecordRalFile().str(), path.substr(0, 60));
}

TEST_F(LoadLanguageTest, NoFileAtAllLeavesTheBuiltInTextsAndLogsIt) {
  Load(2);
  EXPECT_EQ(ConsoleLines(), (Lines{kRequestedUnusable, kFirstUnusable, kNoFile}));
  EXPECT_EQ(PausedMilliseconds(), 2000u);
  const std::string log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_TRUE(log.starts_with("> ")) << log;
  EXPECT_TRUE(log.ends_with(" " + kNoFile + "\r\n")) << log;
  EXPECT_EQ(Language(), 0);
  EXPECT_EQ(RecordName().str(), "Default");
  EXPECT_EQ(LanguageFileTextCount(door), 0);
  EXPECT_FALSE(LanguageFileOpen(door));
  EXPECT_EQ(Text1(), "Y Yes");
}

TEST_F(LoadLanguageTest, BlankDefaultFileNameCountsAsNoFile) {
  WriteRal("NODE1/ENGLISH.RAL", "default");
  SetDefaultLanguageFile(door, "   ");
  Load(1);
  EXPECT_EQ(ConsoleLines(), (Lines{kRequestedUnusable, "Unable to use language 1. Trying", kNoFile}));
  EXPECT_EQ(LanguageFileTextCount(door), 0);
  EXPECT_EQ(Text1(), "Y Yes");
}

TEST_F(LoadLanguageTest, WithoutWarningsNothingIsShownPausedOrLogged) {
  UseQuietDefaultLanguage(door, "ENGLISH.RAL");  // the kit's own default file, quietly
  Load(2);
  EXPECT_EQ(ConsoleLines(), Lines{});
  EXPECT_EQ(PausedMilliseconds(), 0u);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Language(), 0);
  EXPECT_EQ(Text1(), "Y Yes");
}

TEST_F(LoadLanguageTest, RalNameOfADirectoryNeverStopsTheDoor) {
  dir.MakeDir("RA/NOTAFILE.RAL");
  dir.Write("RA/LANGUAGE.RA", LanguageList({{"Odd", dir / "RA/NOTAFILE.RAL", ""}}));
  ASSERT_NO_THROW(Load(1));
  EXPECT_EQ(LanguageFileTextCount(door), 0);
  EXPECT_EQ(Text1(), "Y Yes");
}

TEST_F(LoadLanguageTest, RalFileStaysOpenDenyingWritesUntilClosed) {
  WriteThreeLanguages();
  Load(1);
  std::unique_ptr<FileHandle> writer;
  EXPECT_EQ(door.platform.files.Open((dir / "RA/ONE.RAL"), Access::Write, Share::DenyNone,
                                     Disposition::OpenExisting, writer),
            dos_error::kAccessDenied);
  // Texts come from the file held open, not from the file's name: a file
  // put in its place after loading is not read.
  std::filesystem::remove(dir / "RA/ONE.RAL");
  WriteRal("RA/ONE.RAL", "replaced");
  EXPECT_EQ(Text1(), "one");

  CloseLanguage(door);
  EXPECT_EQ(LanguageFileTextCount(door), 0);
  EXPECT_FALSE(LanguageFileOpen(door));
  EXPECT_EQ(Text1(), "Y Yes");
  CloseLanguage(door);
  EXPECT_EQ(LanguageFileTextCount(door), 0);
  EXPECT_EQ(door.platform.files.Open((dir / "RA/TWO.RAL"), Access::Write, Share::DenyNone,
                                     Disposition::OpenExisting, writer),
            dos_error::kNone);
}

TEST_F(LoadLanguageTest, CheckingALanguageLeavesNoFileOpen) {
  // The list and the probed .RAL files are closed again: only the chosen
  // language's file is held.
  WriteThreeLanguages();
  Load(5);
  std::unique_ptr<FileHandle> writer;
  for (const char* other : {"RA/LANGUAGE.RA", "RA/TWO.RAL", "RA/THREE.RAL"}) {
    EXPECT_EQ(door.platform.files.Open((dir / other), Access::Write, Share::DenyNone, Disposition::OpenExisting,
                                       writer),
              dos_error::kNone)
        << other;
  }
}

}  // namespace
}  // namespace language_test
