// The BBS's other files as ra-setup writes them, read back at the offsets of
// their documented layouts: LANGUAGE.RA and ENGLISH.RAL, LIMITS.RA,
// PAGESTAT.RA, MSGINFO.BBS, USERS.BBS, the group files and NODE<n>.RA.
#include <filesystem>

#include <gtest/gtest.h>

#include "call/exit_info.h"
#include "ra_setup_run.h"

namespace {

class BbsFilesTest : public ::testing::Test, protected Installation {};

// Reads text n of a .RAL image the way the door does: index word w gives the
// entry's position w - w div 256; an entry runs to the next entry or the end.
struct RalEntry {
  std::uint8_t colour = 0;
  std::string text;  // as stored, markers included
};

std::size_t RalCount(const std::string& ral) { return WordAt(ral, 0); }

std::size_t RalPosition(const std::string& ral, std::size_t n) {
  std::uint16_t w = WordAt(ral, 2 * n);
  return w - w / 256;
}

RalEntry RalText(const std::string& ral, std::size_t n) {
  std::size_t p = RalPosition(ral, n);
  std::size_t q = n == RalCount(ral) ? ral.size() : RalPosition(ral, n + 1);
  EXPECT_LT(p, q) << "text " << n << " has no colour byte";
  if (p >= q || q > ral.size()) return {};
  return {static_cast<std::uint8_t>(ral[p]), ral.substr(p + 1, q - p - 1)};
}

struct ExpectedText {
  int number;
  std::string stored;
};

// A sample of the door's built-in texts across the whole range; keyed texts
// carry the FFh marker after their words.
const ExpectedText kSampleTexts[] = {
    {1, "Y Yes\xFF"},
    {2, "N No\xFF"},
    {37, "Sorry, but your access to this system has been suspended by the sysop."},
    {68, "YN= Continue? [Yes/no/=]\xFF"},
    {117, "ON "},
    {118, "OFF"},
    {169, "Name" + std::string(25, ' ') + "Line" + std::string(3, ' ') + "BaudRate" +
              std::string(3, ' ') + "Status" + std::string(5, ' ') + "Location"},
    {251, "Sunday"},
    {257, "Saturday"},
    {274, "Delete ending   at line #"},
    {297, "Q Quit\xFF"},
    {307, "To      :"},
    {384, "Jan"},
    {395, "Dec"},
    {480, "DD-Mmm-YY"},
    {489, "Nobody"},
    {653, "Female"},
    {70, ""},
    {72, ""},
    {473, ""},
};

TEST_F(BbsFilesTest, RalIndexFindsEachText) {
  InstallOk();
  const std::string ral = Read("RA/ENGLISH.RAL");
  ASSERT_GE(ral.size(), 2u);
  ASSERT_EQ(RalCount(ral), 653u);
  for (const ExpectedText& t : kSampleTexts) {
    RalEntry entry = RalText(ral, t.number);
    EXPECT_EQ(entry.text, t.stored) << "text " << t.number;
    EXPECT_EQ(entry.colour, 0) << "text " << t.number;
  }
}

// Every entry follows the one before it and none is longer than a text can be.
TEST_F(BbsFilesTest, RalEntriesTileTheFile) {
  InstallOk();
  const std::string ral = Read("RA/ENGLISH.RAL");
  const std::size_t count = RalCount(ral);
  EXPECT_EQ(RalPosition(ral, 1), 2 + 2 * count);
  for (std::size_t n = 1; n < count; ++n) {
    std::size_t p = RalPosition(ral, n), q = RalPosition(ral, n + 1);
    ASSERT_LT(p, q) << "text " << n;
    ASSERT_LE(q - p - 1, 255u) << "text " << n;
  }
  EXPECT_LT(RalPosition(ral, count), ral.size());
  std::size_t texts = 0;
  for (std::size_t n = 1; n <= count; ++n) texts += RalText(ral, n).text.empty() ? 0 : 1;
  EXPECT_EQ(texts, 87u) << "every built-in text of the door, and no others";
}

TEST_F(BbsFilesTest, RalTextsAddedReplacedAndColoured) {
  InstallOk({"--ral-text", "473=Running sysop command", "--ral-text", "1=J Ja\xFF",
             "--ral-text", "1000=" + std::string(300, 'z'), "--ral-colour", "14"});
  const std::string ral = Read("RA/ENGLISH.RAL");
  ASSERT_EQ(RalCount(ral), 1000u);
  EXPECT_EQ(RalText(ral, 473).text, "Running sysop command");
  EXPECT_EQ(RalText(ral, 473).colour, 14);
  EXPECT_EQ(RalText(ral, 1).text, "J Ja\xFF");
  EXPECT_EQ(RalText(ral, 1000).text, std::string(255, 'z')) << "a text holds 255 characters";
  EXPECT_EQ(RalText(ral, 1000).colour, 14);
  // A number without a text keeps colour 0, so the door uses its own wording
  // instead of a bare colour code.
  EXPECT_EQ(RalText(ral, 3).text, "");
  EXPECT_EQ(RalText(ral, 3).colour, 0);
}

constexpr std::size_t kLanguageRecord = 466;

TEST_F(BbsFilesTest, LanguageListNamesTheWrittenRal) {
  InstallOk({"--add-language", "Deutsch=GERMAN.RAL", "--add-language", "Silent"});
  const std::string list = Read("RA/LANGUAGE.RA");
  ASSERT_EQ(list.size(), 3 * kLanguageRecord);
  EXPECT_EQ(StringAt(list, 0), "English");
  EXPECT_EQ(StringAt(list, 22), root + "/RA/ENGLISH.RAL");
  EXPECT_TRUE(std::filesystem::is_regular_file(StringAt(list, 22)));
  EXPECT_EQ(StringAt(list, 144), root + "/RA/TXT/");
  EXPECT_EQ(StringAt(list, kLanguageRecord + 0), "Deutsch");
  EXPECT_EQ(StringAt(list, kLanguageRecord + 22), "GERMAN.RAL");
  EXPECT_EQ(StringAt(list, 2 * kLanguageRecord + 0), "Silent");
  EXPECT_EQ(StringAt(list, 2 * kLanguageRecord + 22), "");
}

TEST_F(BbsFilesTest, LanguageListWithDosPaths) {
  InstallOk({"--dos-paths"});
  const std::string list = Read("RA/LANGUAGE.RA");
  EXPECT_EQ(StringAt(list, 22), "C:\\RA\\ENGLISH.RAL");
  EXPECT_EQ(StringAt(list, 144), "C:\\RA\\TXT\\");
}

constexpr std::size_t kLimitsRecord = 80;

struct LimitsCase {
  const char* name;
  std::vector<std::string> options;
  int expectedDownloadLimit;
};
void PrintTo(const LimitsCase& c, std::ostream* os) { *os << c.name; }

class LimitsTest : public ::testing::TestWithParam<LimitsCase>, protected Installation {};

// The caller's download limit is taken from LIMITS.RA as the BBS would: the
// record of the highest level at or below the caller's, at the caller's speed.
TEST_P(LimitsTest, DownloadLimitComesFromTheApplicableRecord) {
  InstallOk(GetParam().options);
  ExitInfoRecord r = Record<ExitInfoRecord::kSize>("NODE1/EXITINFO.BBS");
  EXPECT_EQ(r.get(exitinfo::downloadLimit), GetParam().expectedDownloadLimit);
}

const std::vector<std::string> kThreeLevels = {
    "--limit", "100=60:1,2,3,4,5,6,7,8,9,10,11,12", "--limit", "10=30:100",
    "--limit", "200=90:21,22,23,24,25,26,27,28,29,30,31,32"};

std::vector<std::string> With(std::vector<std::string> base, std::vector<std::string> more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LimitsTest,
    ::testing::Values(
        LimitsCase{"LocalBetweenLevels", With(kThreeLevels, {"--security", "150"}), 12},
        LimitsCase{"At9600", With(kThreeLevels, {"--security", "150", "--baud", "9600"}), 6},
        LimitsCase{"At300", With(kThreeLevels, {"--security", "100", "--baud", "300"}), 1},
        LimitsCase{"At19200", With(kThreeLevels, {"--security", "200", "--baud", "19200"}), 30},
        LimitsCase{"OtherSpeed", With(kThreeLevels, {"--security", "200", "--baud", "38400"}), 31},
        LimitsCase{"BelowEveryLevel", With(kThreeLevels, {"--security", "5"}), 0},
        LimitsCase{"OneLimitForAllSpeeds", With(kThreeLevels, {"--security", "10", "--baud", "2400"}),
                   100}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(BbsFilesTest, LimitsRecordsInTheOrderGiven) {
  InstallOk(kThreeLevels);
  const std::string bytes = Read("RA/LIMITS.RA");
  ASSERT_EQ(bytes.size(), 3 * kLimitsRecord);
  EXPECT_EQ(WordAt(bytes, 0), 100);
  EXPECT_EQ(WordAt(bytes, 2), 60);
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(WordAt(bytes, 4 + 2 * i), i + 1);
  EXPECT_EQ(WordAt(bytes, kLimitsRecord), 10);
  EXPECT_EQ(WordAt(bytes, kLimitsRecord + 26), 100);
  EXPECT_EQ(WordAt(bytes, 2 * kLimitsRecord), 200);
  EXPECT_EQ(WordAt(bytes, 2 * kLimitsRecord + 2), 90);
  for (std::size_t at = 28; at < kLimitsRecord; ++at) EXPECT_EQ(bytes[at], 0) << at;
}

TEST_F(BbsFilesTest, SampleLimitsCoverTheDefaultCaller) {
  InstallOk();
  const std::string bytes = Read("RA/LIMITS.RA");
  ASSERT_GT(bytes.size(), 0u);
  ASSERT_EQ(bytes.size() % kLimitsRecord, 0u);
  bool found = false;
  for (std::size_t at = 0; at < bytes.size(); at += kLimitsRecord) {
    if (WordAt(bytes, at) == 100) {
      found = true;
      ExitInfoRecord r = Record<ExitInfoRecord::kSize>("NODE1/EXITINFO.BBS");
      EXPECT_EQ(r.get(exitinfo::downloadLimit), WordAt(bytes, at + 26));
      EXPECT_GT(WordAt(bytes, at + 2), 0) << "the default caller's level has daily time";
    }
  }
  EXPECT_TRUE(found) << "no record for the default security level 100";
}

TEST_F(BbsFilesTest, PageStatHoldsTheMode) {
  InstallOk();
  EXPECT_EQ(Read("RA/PAGESTAT.RA"), "1\r\n");
  InstallOk({"--paging-mode", "3"});
  EXPECT_EQ(Read("RA/PAGESTAT.RA"), "3\r\n");
}

TEST_F(BbsFilesTest, MessageBaseFiles) {
  InstallOk({"--msginfo", "5,300,250", "--other-caller", "2=Ann Other"});
  const std::string info = Read("RA/MSGBASE/MSGINFO.BBS");
  ASSERT_EQ(info.size(), 6u);
  EXPECT_EQ(WordAt(info, 0), 5);
  EXPECT_EQ(WordAt(info, 2), 300);
  EXPECT_EQ(WordAt(info, 4), 250);

  // USERS.BBS: the sysop, the caller (the record EXITINFO.BBS names, the same
  // bytes as the user record inside it), then the other callers.
  constexpr std::size_t kUser = 1016;
  const std::string users = Read("RA/MSGBASE/USERS.BBS");
  ASSERT_EQ(users.size(), 3 * kUser);
  const std::string exitInfo = Read("NODE1/EXITINFO.BBS");
  ExitInfoRecord r = LoadRecord<ExitInfoRecord::kSize>(exitInfo);
  const std::size_t callerRecord = static_cast<std::size_t>(r.get(exitinfo::userRecord));
  EXPECT_EQ(users.substr(callerRecord * kUser, kUser), exitInfo.substr(241, kUser));
  EXPECT_EQ(StringAt(users, 0), "Sam Sysop");
  EXPECT_EQ(StringAt(users, 2 * kUser), "Ann Other");
}

constexpr std::size_t kGroupRecord = 153;

TEST_F(BbsFilesTest, GroupFilesHoldNamesAtOffsetTwo) {
  InstallOk({"--file-group", "Drama", "--file-group", "Sport", "--msg-group", "Chat"});
  const std::string files = Read("RA/FGROUPS.RA");
  ASSERT_EQ(files.size(), 2 * kGroupRecord);
  EXPECT_EQ(StringAt(files, 2), "Drama");
  EXPECT_EQ(StringAt(files, kGroupRecord + 2), "Sport");
  const std::string msgs = Read("RA/MGROUPS.RA");
  ASSERT_EQ(msgs.size(), kGroupRecord);
  EXPECT_EQ(StringAt(msgs, 2), "Chat");
}

TEST_F(BbsFilesTest, SampleGroupsExistForTheCallersGroups) {
  InstallOk();
  ExitInfoRecord r = Record<ExitInfoRecord::kSize>("NODE1/EXITINFO.BBS");
  const std::string files = Read("RA/FGROUPS.RA");
  const std::string msgs = Read("RA/MGROUPS.RA");
  std::size_t fileGroup = r.get(exitinfo::user::fileGroup);
  std::size_t msgGroup = r.get(exitinfo::user::msgGroup);
  ASSERT_GE(fileGroup, 1u);
  ASSERT_GE(msgGroup, 1u);
  ASSERT_GE(files.size(), fileGroup * kGroupRecord);
  ASSERT_GE(msgs.size(), msgGroup * kGroupRecord);
  EXPECT_FALSE(StringAt(files, (fileGroup - 1) * kGroupRecord + 2).empty());
  EXPECT_FALSE(StringAt(msgs, (msgGroup - 1) * kGroupRecord + 2).empty());
}

TEST_F(BbsFilesTest, NodeMessagesGoToTheSemaphoreDirectory) {
  InstallOk({"--node", "2", "--node-message", "Hello from node 1", "--node-message", "Wait\x01"});
  EXPECT_EQ(Read("RA/SEMA/NODE2.RA"), "Hello from node 1\r\nWait\x01\r\n");

  // Without a semaphore directory they live in the system directory, and a
  // run without messages leaves none behind.
  InstallOk({"--node", "2", "--semaphore", "", "--node-message", "Hi"});
  EXPECT_EQ(Read("RA/NODE2.RA"), "Hi\r\n");
  InstallOk({"--node", "2", "--semaphore", ""});
  EXPECT_FALSE(Exists("RA/NODE2.RA"));
}

TEST_F(BbsFilesTest, SemaphoreDirectoryGivenOnDriveC) {
  InstallOk({"--dos-paths", "--semaphore", "C:\\NODES\\", "--node-message", "Hi"});
  EXPECT_EQ(Read("NODES/NODE1.RA"), "Hi\r\n");
  EXPECT_FALSE(Exists("RA/SEMA/NODE1.RA"));
}

TEST_F(BbsFilesTest, NodeMessagesNeedAHostForTheSemaphoreDirectory) {
  RunResult r = Install({"--dos-paths", "--semaphore", "D:\\SEMA\\", "--node-message", "Hi"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("D:\\SEMA\\"), std::string::npos) << r.err;
}

}  // namespace
