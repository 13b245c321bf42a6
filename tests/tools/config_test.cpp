// CONFIG.RA and MODEM.RA as ra-setup writes them: each option at its offset,
// directories that exist where the stored paths say, and DOS paths.
#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "call/bbs_files.h"
#include "ra_setup_run.h"

namespace {

// Paging hours are not in the kit's descriptors yet: seven start times, then
// seven end times, Sunday first, each a string of 5.
constexpr StringField PagingStart(int day) { return {595 + 6 * static_cast<std::size_t>(day), 5}; }
constexpr StringField PagingEnd(int day) { return {637 + 6 * static_cast<std::size_t>(day), 5}; }

struct ConfigCase {
  const char* name;
  std::vector<std::string> options;
  std::function<void(const ConfigImage&)> check;
};
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class ConfigOptionTest : public ::testing::TestWithParam<ConfigCase>, protected Installation {};

TEST_P(ConfigOptionTest, LandsAtItsOffset) {
  InstallOk(GetParam().options);
  ASSERT_EQ(Read("RA/CONFIG.RA").size(), ConfigImage::kSize);
  GetParam().check(Record<ConfigImage::kSize>("RA/CONFIG.RA"));
}

const ConfigCase kConfigCases[] = {
    {"Defaults", {}, [](const ConfigImage& c) {
       EXPECT_EQ(c.get(config::version), 0x0200);
       EXPECT_TRUE(c.get(config::multiLine));
       EXPECT_FALSE(c.get(config::shortLogStyle));
       EXPECT_FALSE(c.get(config::inlineCommandsAllowed));
       EXPECT_FALSE(c.get(config::swapForShell));
       EXPECT_EQ(c.get(config::statusForeground), 0);
       EXPECT_EQ(c.get(config::statusBackground), 7);
       for (int n = 1; n <= 10; ++n) EXPECT_EQ(c.get(config::sysopCommand(n)).str(), "");
       for (int day = 0; day < 7; ++day) {
         EXPECT_EQ(c.get(PagingStart(day)).str(), "08:00");
         EXPECT_EQ(c.get(PagingEnd(day)).str(), "22:00");
       }
     }},
    {"OldVersion", {"--config-version", "0x01FF"}, [](const ConfigImage& c) {
       EXPECT_EQ(c.get(config::version), 0x01FF);
       EXPECT_EQ(c.bytes()[0], 0xFF);
       EXPECT_EQ(c.bytes()[1], 0x01);
     }},
    {"VersionWithoutPrefix", {"--config-version", "20a"}, [](const ConfigImage& c) {
       EXPECT_EQ(c.get(config::version), 0x020A);
     }},
    {"SingleLine", {"--single-line"}, [](const ConfigImage& c) { EXPECT_FALSE(c.get(config::multiLine)); }},
    {"ShortLog", {"--short-log"}, [](const ConfigImage& c) { EXPECT_TRUE(c.get(config::shortLogStyle)); }},
    {"InlineCommands", {"--inline-commands"}, [](const ConfigImage& c) {
       EXPECT_TRUE(c.get(config::inlineCommandsAllowed));
     }},
    {"SwapShell", {"--swap-shell"}, [](const ConfigImage& c) { EXPECT_TRUE(c.get(config::swapForShell)); }},
    {"Colours", {"--status-colour", "14,1", "--alert-colour", "12,0"}, [](const ConfigImage& c) {
       EXPECT_EQ(c.get(config::statusForeground), 14);
       EXPECT_EQ(c.get(config::statusBackground), 1);
       EXPECT_EQ(c.get(config::alertForeground), 12);
       EXPECT_EQ(c.get(config::alertBackground), 0);
     }},
    {"LogWithNodeMarker", {"--log", "/var/log/NODE*N.LOG"}, [](const ConfigImage& c) {
       EXPECT_EQ(c.get(config::logPath).str(), "/var/log/NODE*N.LOG");
     }},
    {"EmptySemaphore", {"--semaphore", ""}, [](const ConfigImage& c) {
       EXPECT_EQ(c.get(config::semaphoreDir).str(), "");
     }},
    {"SysopCommands", {"--sysop-command", "1=#LockOut", "--sysop-command=10=*C /C DIR",
                       "--sysop-command", "3=" + std::string(70, 'c')},
     [](const ConfigImage& c) {
       EXPECT_EQ(c.get(config::sysopCommand(1)).str(), "#LockOut");
       EXPECT_EQ(c.get(config::sysopCommand(10)).str(), "*C /C DIR");
       EXPECT_EQ(c.get(config::sysopCommand(3)).str(), std::string(60, 'c'));
       EXPECT_EQ(c.get(config::sysopCommand(2)).str(), "");
       EXPECT_EQ(c.get(config::sysopCommand(4)).str(), "") << "a cut command spilled over";
     }},
    {"PagingHours", {"--paging", "22:30-06:15"}, [](const ConfigImage& c) {
       for (int day = 0; day < 7; ++day) {
         EXPECT_EQ(c.get(PagingStart(day)).str(), "22:30") << "day " << day;
         EXPECT_EQ(c.get(PagingEnd(day)).str(), "06:15") << "day " << day;
       }
     }},
};

INSTANTIATE_TEST_SUITE_P(Options, ConfigOptionTest, ::testing::ValuesIn(kConfigCases),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

class ConfigTest : public ::testing::Test, protected Installation {
 protected:
  ConfigImage Config() const { return Record<ConfigImage::kSize>("RA/CONFIG.RA"); }
};

TEST_F(ConfigTest, StoredDirectoriesAreThoseWritten) {
  InstallOk();
  ConfigImage c = Config();
  EXPECT_EQ(c.get(config::systemDir).str(), root + "/RA/");
  EXPECT_EQ(c.get(config::textFilesDir).str(), root + "/RA/TXT/");
  EXPECT_EQ(c.get(config::msgBaseDir).str(), root + "/RA/MSGBASE/");
  EXPECT_EQ(c.get(config::semaphoreDir).str(), root + "/RA/SEMA/");
  EXPECT_EQ(c.get(config::logPath).str(), root + "/RA/RA.LOG");
  for (StringField field : {config::systemDir, config::textFilesDir, config::msgBaseDir,
                            config::semaphoreDir}) {
    EXPECT_TRUE(std::filesystem::is_directory(c.get(field).str())) << c.get(field).str();
  }
  EXPECT_TRUE(Exists("RA/MSGBASE/MSGINFO.BBS"));
}

TEST_F(ConfigTest, RelativeDirectoryIsStoredAbsolute) {
  RunResult r = RunRaSetup(dir, {"bbs", "--print-env"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "RA=" + root + "/RA\n");
  EXPECT_EQ(Config().get(config::systemDir).str(), root + "/RA/");
}

// With DOS paths every path is on drive C:, which RA_DRIVE_C maps to DIR.
TEST_F(ConfigTest, DosPathsMapThroughDriveC) {
  RunResult r = Install({"--dos-paths", "--print-env"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "RA=C:\\RA\nRA_DRIVE_C=" + root + "\n");
  ConfigImage c = Config();
  EXPECT_EQ(c.get(config::systemDir).str(), "C:\\RA\\");
  EXPECT_EQ(c.get(config::textFilesDir).str(), "C:\\RA\\TXT\\");
  EXPECT_EQ(c.get(config::msgBaseDir).str(), "C:\\RA\\MSGBASE\\");
  EXPECT_EQ(c.get(config::semaphoreDir).str(), "C:\\RA\\SEMA\\");
  EXPECT_EQ(c.get(config::logPath).str(), "C:\\RA\\RA.LOG");
  for (StringField field : {config::systemDir, config::textFilesDir, config::msgBaseDir,
                            config::semaphoreDir}) {
    std::string host = root + c.get(field).str().substr(2);
    std::replace(host.begin(), host.end(), '\\', '/');
    EXPECT_TRUE(std::filesystem::is_directory(host)) << host;
  }
}

TEST_F(ConfigTest, PrintsNothingWithoutPrintEnv) {
  RunResult r = Install({"--dos-paths"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

TEST_F(ConfigTest, ConfigInStartDirectoryOnly) {
  InstallOk();
  InstallOk({"--config-in-start-dir"});
  EXPECT_TRUE(Exists("NODE1/CONFIG.RA"));
  EXPECT_FALSE(Exists("RA/CONFIG.RA"));
  EXPECT_TRUE(Exists("RA/MODEM.RA"));
  EXPECT_EQ(Record<ConfigImage::kSize>("NODE1/CONFIG.RA").get(config::systemDir).str(), root + "/RA/");
}

TEST_F(ConfigTest, ModemHoldsTheErrorFreeSuffix) {
  InstallOk({"--error-free-suffix", "/V42BIS"});
  ASSERT_EQ(Read("RA/MODEM.RA").size(), ModemImage::kSize);
  ModemImage m = Record<ModemImage::kSize>("RA/MODEM.RA");
  EXPECT_EQ(m.get(modem::errorFreeSuffix).str(), "/V42BIS");
  EXPECT_FALSE(m.get(modem::breakOnPurge));
}

}  // namespace
