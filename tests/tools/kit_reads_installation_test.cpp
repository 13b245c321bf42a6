// The kit's own start-up readers on installations ra-setup wrote: the BBS is
// found and its configuration and the caller's drop files are read, with host
// paths and with DOS paths through the drive mapping.
#include <filesystem>

#include <gtest/gtest.h>

#include "lifecycle/door.h"
#include "lifecycle/detect_bbs.h"
#include "call/exit_info_io.h"
#include "call/dor_info.h"
#include "ra_setup_run.h"
#include "support/started_door.h"
#include "texts/builtin_texts.h"
#include "texts/language.h"
#include "display/language_load.h"
#include "util/unwind_to_exit.h"

namespace {

struct ReadCase {
  const char* name;
  std::vector<std::string> options;
  int node;
  bool dosPaths;
  bool raVariable;  // the environment names the system directory
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// A door on a platform whose files are the host's, in an installation.
class KitOnInstallation : protected Installation {
 protected:
  // The door started in the node directory, as StartDoor prepares its state.
  void StartIn(const std::string& nodeDir) {
    process.SetCurrentDir(nodeDir);
    door.call.startDirPlain = Text(nodeDir);
    door.call.startDir = Text(nodeDir + "/");
    door.call.exitInfoPath = door.call.startDir + "EXITINFO.BBS";
  }

  StartedDoor started{StartedDoorBuilder().BeforeStart()};
  VirtualProcess& process = started.vp.process();
  LinuxFiles& files = started.vp.files();
  VirtualConsole& console = started.vp.console();
  Door& door = started.door;
};

class KitReadsInstallationTest : public ::testing::TestWithParam<ReadCase>, protected KitOnInstallation {};

TEST_P(KitReadsInstallationTest, FindsTheBbsAndTheCaller) {
  const ReadCase& c = GetParam();
  std::vector<std::string> options = c.options;
  options.push_back("--print-env");
  RunResult r = Install(options);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  if (c.raVariable) process.SetEnv("RA", c.dosPaths ? "C:\\RA" : root + "/RA");
  if (c.dosPaths) {
    EXPECT_NE(r.out.find("RA_DRIVE_C=" + root + "\n"), std::string::npos) << r.out;
    process.SetEnv("RA_DRIVE_C", root);
  }
  StartIn(root + "/NODE" + std::to_string(c.node));

  try {
    DetectBbs(door);
    ReadExitInfo(door);
    ReadDorInfo(door);
  } catch (const DoorEnded& ended) {
    FAIL() << "the door ended with code " << ended.exitCode << ": " << console.StandardError();
  }
  EXPECT_EQ(door.call.bbsKind, BbsKind::RemoteAccess);
  EXPECT_TRUE(door.call.configLoaded);
  // The system directory as the kit holds it (perhaps with a separator of its
  // own added) names the installation's RA directory.
  EXPECT_TRUE(door.call.bbsDir.startsWith(Text(c.dosPaths ? "C:\\RA\\" : root + "/RA/"))) << door.call.bbsDir.str();
  std::error_code ec;
  EXPECT_TRUE(std::filesystem::equivalent(files.Resolve(door.call.bbsDir.view()), root + "/RA", ec))
      << files.Resolve(door.call.bbsDir.view());
  EXPECT_TRUE(door.call.exitInfoLoaded);
  EXPECT_EQ(door.call.exitInfo.get(exitinfo::user::name).str(), "Joe Caller");
  EXPECT_EQ(door.call.exitInfo.get(exitinfo::baudRate), 2400);
  EXPECT_EQ(door.call.comPort, 2);
  EXPECT_EQ(door.call.nodeNumber, c.node);
  EXPECT_TRUE(door.call.userOnFound);
  EXPECT_EQ(door.call.modemConfig.get(modem::errorFreeSuffix).str(), "/ARQ");
  EXPECT_EQ(console.StandardError(), "") << "start-up complained";
}

const std::vector<std::string> kRemoteCall = {"--baud", "2400", "--com", "2"};

std::vector<std::string> With(std::vector<std::string> more) {
  std::vector<std::string> all = kRemoteCall;
  all.insert(all.end(), more.begin(), more.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Installations, KitReadsInstallationTest,
    ::testing::Values(ReadCase{"MultiLine", With({}), 1, false, true},
                      ReadCase{"NodeThree", With({"--node", "3"}), 3, false, true},
                      ReadCase{"SingleLine", With({"--single-line"}), 1, false, true},
                      ReadCase{"DosPaths", With({"--dos-paths", "--node", "2"}), 2, true, true},
                      ReadCase{"DosPathsSingleLine", With({"--dos-paths", "--single-line"}), 1, true, true},
                      ReadCase{"ConfigInStartDirWithoutRa", With({"--config-in-start-dir"}), 1, false,
                               false}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

class KitReadsLanguageTest : public ::testing::Test, protected KitOnInstallation {
 protected:
  // The caller's language loaded as start-up does, after the BBS is found.
  void LoadFrom(const std::vector<std::string>& options) {
    RunResult r = Install(options);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    process.SetEnv("RA", root + "/RA");
    StartIn(root + "/NODE1");
    try {
      DetectBbs(door);
      ReadExitInfo(door);
      LoadLanguage(door);
    } catch (const DoorEnded& ended) {
      FAIL() << "the door ended with code " << ended.exitCode << ": " << console.StandardError();
    }
    ASSERT_NE(door.language.textCount, 0) << "no .RAL file open: " << console.StandardError();
  }
};

// Coloured texts show where a text came from: one from ENGLISH.RAL carries the
// colour code, the built-in one behind it does not.
TEST_F(KitReadsLanguageTest, EveryBuiltInTextComesFromTheFileWithTheSameWords) {
  LoadFrom({"--ral-colour", "14"});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(door.language.languageRecord.get(languagera::name).str(), "English");
  const std::string code = "`A14:";
  for (const BuiltInText& builtIn : BuiltInTexts()) {
    std::string text = GetText(door, builtIn.number).str();
    std::size_t at = text.find(code);
    ASSERT_NE(at, std::string::npos) << "text " << builtIn.number << " not from the file: " << text;
    text.erase(at, code.size());
    EXPECT_EQ(text, builtIn.wording) << "text " << builtIn.number;
  }
  // Answer keys stay in front of the colour, so the "more" prompt finds them.
  EXPECT_EQ(GetText(door, 68).str(), "YN= `A14:Continue? [Yes/no/=]");
  EXPECT_EQ(GetText(door, 1).str(), "Y `A14:Yes");
  EXPECT_EQ(GetText(door, 37).str(), code + BuiltInTextFor(37).str());
  CloseLanguage(door);
}

TEST_F(KitReadsLanguageTest, UncolouredFileShowsPlainWordsAndAddedTexts) {
  LoadFrom({"--ral-text", "473=Running the sysop's command"});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(GetText(door, 68).str(), "YN= Continue? [Yes/no/=]");
  EXPECT_EQ(GetText(door, 117).str(), "ON ");
  EXPECT_EQ(GetText(door, 473).str(), "Running the sysop's command");
  EXPECT_EQ(GetText(door, 72).str(), "");
  CloseLanguage(door);
}

}  // namespace
