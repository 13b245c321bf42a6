// The listings files shared by several nodes and a disk that fills up: doors
// started at once that each save entries leave four consistent files, and a
// save that cannot be written leaves them as they were and ends the door
// with the write error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <thread>

#include "door_lifecycle_support.h"
#include "listings_caller.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;

constexpr const char* kRight = "\x1b[C";
constexpr const char* kUp = "\x1b[A";
constexpr const char* kDown = "\x1b[B";
const char* const kListingFiles[] = {"TvProg.Dat", "Tvchan.Dat", "TvTime.Dat", "TvDay.Dat"};

std::string WriteInstallation(const std::string& dir) {
  Outcome setup = RunProgram({TVV_RA_SETUP_BINARY, dir, "--door", TVV_DOOR_BINARY, "--door-files",
                              std::string(TVV_SOURCE_DIR) + "/data/door", "--baud", "19200"},
                             "", {});
  return setup.exitCode == 0 ? std::string() : setup.standardError;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2) {
    lines.push_back(bytes.substr(from, at - from));
  }
  if (from != bytes.size()) lines.push_back("<unterminated>" + bytes.substr(from));
  return lines;
}

bool ListingReady(const CallerScreen& s) { return s.Text(37, 10, 10).find("Welcome") != std::string::npos; }

bool FormReady(const CallerScreen& s) {
  return s.Find("Title   :").first != 0 && s.Cursor() == std::make_pair(17, 13);
}

// One caller's visit: `saves` entries through the Not Listed channel, each
// tagged with the caller and its number in all four fields, then the exit.
struct Visit {
  std::string failure;
  int exitCode = -1;
};

Visit SaveEntries(const std::string& installation, const std::string& sharedDoor, int caller, int saves) {
  Visit visit;
  DoorCall call(installation, {CallerLine::Stdio, CallerTerminal::Ansi, 1, 0, sharedDoor});
  for (int k = 1; k <= saves; ++k) {
    if (!call.WaitFor(ListingReady)) return {"listing " + std::to_string(k) + "\n" + call.screen.Dump(), -1};
    call.Send(kRight);
    if (!call.WaitFor([](const CallerScreen& s) { return s.Background(32, 23) == 7; })) return {"menu", -1};
    call.Send("\r");
    if (!call.WaitFor(FormReady)) return {"form\n" + call.screen.Dump(), -1};
    const std::string tag = std::to_string(caller) + "-" + std::to_string(k);
    // Title; satellite; other; up from Euro Sport to Not Listed; the typed
    // channel, day and time; save.
    call.Send("Caller " + tag + "\r" + kRight + "\r" + kDown + "\r" + kUp + "\rC" + tag + "\rD" + tag + "\rT" + tag +
              "\r" + kRight + "\r");
    if (!call.WaitFor([](const CallerScreen& s) { return s.Find("SAViNG T0 DiSK").first == 40; })) {
      return {"save " + tag + "\n" + call.screen.Dump(), -1};
    }
  }
  if (!call.WaitFor(ListingReady)) return {"last listing", -1};
  call.Send("\r");
  if (!call.WaitForText("See you next time")) return {"closing", -1};
  visit.exitCode = call.Finish();
  return visit;
}

TEST(ListingsSharedFilesTest, DoorsSavingAtOnceLeaveFourConsistentFiles) {
  constexpr int kCallers = 4;
  constexpr int kSaves = 4;
  std::vector<std::unique_ptr<TempDir>> installations;
  for (int n = 0; n < kCallers; ++n) {
    installations.push_back(std::make_unique<TempDir>());
    ASSERT_EQ(WriteInstallation(installations.back()->path()), "");
  }
  // Every node runs the door from the first installation's program directory.
  const std::string sharedDoor = installations[0]->path() + "/DOOR";

  std::vector<Visit> visits(kCallers);
  std::vector<std::thread> threads;
  for (int n = 0; n < kCallers; ++n) {
    threads.emplace_back([&, n] { visits[n] = SaveEntries(installations[n]->path(), sharedDoor, n + 1, kSaves); });
  }
  for (std::thread& t : threads) t.join();
  for (int n = 0; n < kCallers; ++n) {
    EXPECT_EQ(visits[n].failure, "") << "caller " << n + 1;
    EXPECT_EQ(visits[n].exitCode, 0) << "caller " << n + 1;
  }

  std::map<std::string, std::vector<std::string>> files;
  for (const char* name : kListingFiles) {
    std::ifstream in(sharedDoor + "/" + name, std::ios::binary);
    files[name] = SplitLines(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_EQ(files[name].size(), 9u) << name;
  }
  // Every row is one caller's entry; each caller's rows are its newest
  // saves, newest first. Sixteen saves were made, so nothing of the sample
  // is left and exactly the seven oldest saves are gone.
  std::map<int, std::vector<int>> kept;
  const std::regex titleForm("Caller (\\d)-(\\d)");
  for (std::size_t row = 0; row < 9; ++row) {
    std::smatch m;
    const std::string& title = files["TvProg.Dat"][row];
    ASSERT_TRUE(std::regex_match(title, m, titleForm)) << title;
    const std::string tag = m[1].str() + "-" + m[2].str();
    EXPECT_EQ(files["Tvchan.Dat"][row], "C" + tag) << row;
    EXPECT_EQ(files["TvDay.Dat"][row], "D" + tag) << row;
    EXPECT_EQ(files["TvTime.Dat"][row], "T" + tag) << row;
    kept[std::stoi(m[1])].push_back(std::stoi(m[2]));
  }
  for (const auto& [caller, numbers] : kept) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      EXPECT_EQ(numbers[i], kSaves - static_cast<int>(i)) << "caller " << caller << " keeps its newest, newest first";
    }
  }
  for (const char* name : {"TvProg.Tmp", "Tvchan.Tmp", "TvTime.Tmp", "TvDay.Tmp"}) {
    EXPECT_FALSE(std::filesystem::exists(sharedDoor + "/" + name)) << name;
  }
}

// Writes past 300 bytes fail as on a full disk: the new TvProg.Dat (nine
// long titles) cannot be written, while the log lines still fit. The files
// stay as they were, the caller is told and goes on, and the log says which
// file and why.
TEST(ListingsSharedFilesTest, FullDiskDuringASaveLeavesTheFilesAndTheCallGoesOn) {
  TempDir dir;
  ASSERT_EQ(WriteInstallation(dir.path()), "");
  std::string titles;
  for (int n = 1; n <= 9; ++n) titles += "Long title number " + std::to_string(n) + std::string(27, '.') + "\r\n";
  dir.Write("DOOR/TvProg.Dat", titles);
  std::map<std::string, std::string> before;
  for (const char* name : kListingFiles) before[name] = dir.Read(std::string("DOOR/") + name);

  DoorCall call(dir.path(), {CallerLine::Stdio, CallerTerminal::Ansi, 1, 300, ""});
  ASSERT_TRUE(call.WaitFor(ListingReady)) << call.screen.Dump();
  call.Send(kRight);
  ASSERT_TRUE(call.WaitFor([](const CallerScreen& s) { return s.Background(32, 23) == 7; }));
  call.Send("\r");
  ASSERT_TRUE(call.WaitFor(FormReady)) << call.screen.Dump();
  call.Send(std::string("Does not fit\r\r\rMon\r10:00\r") + kRight + "\r");
  ASSERT_TRUE(call.WaitForText("N0T SAVeD - LiSTiNG UNCHANGeD......")) << call.screen.Dump();
  ASSERT_TRUE(call.WaitFor(ListingReady)) << call.screen.Dump();
  call.Send("\r");  // EXiT
  const int exitCode = call.Finish();

  // The record (2363 bytes) does not fit under the limit either: its failed
  // write-back is the write error's exit code, and logged.
  EXPECT_EQ(exitCode, 101) << call.StandardError();
  for (const char* name : kListingFiles) EXPECT_EQ(dir.Read(std::string("DOOR/") + name), before[name]) << name;
  for (const char* name : {"TvProg.Tmp", "Tvchan.Tmp", "TvTime.Tmp", "TvDay.Tmp"}) {
    EXPECT_FALSE(dir.Exists(std::string("DOOR/") + name)) << name;
  }
  const std::string log = dir.Read("RA/RA.LOG");
  EXPECT_THAT(log, ::testing::Not(HasSubstr("User Adds Program To vOSK's Tv-Vantor")));
  EXPECT_THAT(log, ::testing::Not(HasSubstr("Runtime error")));
  EXPECT_THAT(log, HasSubstr("New program NOT saved: " + dir.path() + "/DOOR/TvProg.Tmp: File too large\r\n"));
  EXPECT_THAT(call.StandardError(), HasSubstr("New program NOT saved: " + dir.path() + "/DOOR/TvProg.Tmp: File too large"));
  EXPECT_THAT(log, HasSubstr("Caller's record NOT written back: "));
}

}  // namespace
}  // namespace e2e
