// The language files the fixture writer produces, read back through the
// door's own LoadLanguage and GetText: every built-in text comes back with
// the colour the writer stored, keyed texts with their keys first.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "language_test_files.h"
#include "texts/builtin_texts.h"
#include "texts/language_colour.h"
#include "tools/ra_setup_run.h"

namespace language_test {
namespace {

// The texts whose wording begins with answer keys.
const std::set<int> kKeyedTexts = {1, 2, 68, 289, 290, 291, 292, 293, 294, 295, 296, 297};

class RaSetupLanguageTest : public LanguageFixture {
 protected:
  void Install(std::vector<std::string> options) {
    ASSERT_TRUE(std::filesystem::exists(TVV_RA_SETUP_BINARY)) << "build the ra-setup target first";
    options.insert(options.begin(), dir.path());
    const RunResult run = RunRaSetup(scratch, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    vp.process().SetEnv("RA_DRIVE_C", dir.path());
    SetLanguage(1);
    LoadLanguage(door);
    ASSERT_EQ(ConsoleLines(), std::vector<std::string>{}) << "the written language did not load";
  }
  void ExpectEveryBuiltInText(std::uint8_t colour) {
    for (const BuiltInText& t : BuiltInTexts()) {
      const Text expected = ColouredText(Text(t.wording), colour, kKeyedTexts.count(t.number) != 0);
      EXPECT_EQ(GetText(door, t.number).str(), expected.str()) << "text " << t.number;
    }
  }

  TempDir scratch;
};

TEST_F(RaSetupLanguageTest, EveryBuiltInTextReadsBackUncoloured) {
  Install({});
  EXPECT_EQ(RecordName().str(), "English");
  EXPECT_GT(LanguageFileTextCount(door), 0);
  ExpectEveryBuiltInText(0);
  EXPECT_EQ(GetText(door, 70).str(), "") << "a text the file leaves empty and the door lacks";
}

TEST_F(RaSetupLanguageTest, EveryBuiltInTextReadsBackWithItsColour) {
  Install({"--ral-colour", "14"});
  ExpectEveryBuiltInText(14);
}

TEST_F(RaSetupLanguageTest, DosPathsInTheLanguageListResolve) {
  Install({"--dos-paths", "--ral-colour", "3"});
  EXPECT_TRUE(RecordRalFile().startsWith("C:\\")) << RecordRalFile().str();
  EXPECT_EQ(GetText(door, 68).str(), "YN= `A3:Continue? [Yes/no/=]");
}

TEST_F(RaSetupLanguageTest, AddedAndReplacedTextsReadBack) {
  Install({"--ral-text", "473=Running sysop command", "--ral-text", "1=J Ja\xFF", "--ral-text",
           "900=" + std::string(300, 'z'), "--ral-colour", "12"});
  EXPECT_EQ(LanguageFileTextCount(door), 900);
  EXPECT_EQ(GetText(door, 473).str(), "`A12:Running sysop command");
  EXPECT_EQ(GetText(door, 1).str(), "J `A12:Ja");
  EXPECT_EQ(GetText(door, 900).str(), "`A12:" + std::string(250, 'z')) << "the last text, cut at 255";
  EXPECT_EQ(GetText(door, 899).str(), "") << "empty entries between carry no colour";
}

}  // namespace
}  // namespace language_test
