// The activity log's line forms and file names, and the node activity file.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "control/activity_log.h"
#include "lifecycle/door_fixture.h"
#include "lifecycle/kit_init.h"
#include "lifecycle/start_door.h"

namespace door_test {
namespace {

// Each door is started in the installation as the BBS leaves it: CONFIG.RA
// as inst.config has it at the time, the caller's files where it says a
// system of its kind keeps them, and the caller on the node USERON.BBS names.
class ActivityLogTest : public ::testing::Test {
 protected:
  Door& StartedOn(std::uint8_t node = 1) {
    const std::string callDir = inst.config.get(config::multiLine) ? "NODE1" : "RA";
    inst.WriteConfig();
    inst.WriteModem();
    inst.WriteExitInfo(callDir);
    inst.WriteDorInfo("COM1", callDir);
    inst.WriteUserOn({Installation::UserOn("Joe Caller", node)});
    inst.WriteLanguage();
    doors_.push_back(std::make_unique<StartedDoor>(inst.DoorBuilder().Now(kCallTime)));
    Door& door = doors_.back()->door;
    KitInitialise(door);
    StartDoor(door);
    return door;
  }
  VirtualClock& ClockOfLastDoor() { return doors_.back()->vp.clock(); }

  Installation inst;

 private:
  std::vector<std::unique_ptr<StartedDoor>> doors_;
};

struct LineForm {
  const char* name;
  bool shortStyle;
  std::uint8_t node;
  const char* text;
  const char* line;
};
void PrintTo(const LineForm& c, std::ostream* os) { *os << c.name; }

class LogLineFormTest : public ActivityLogTest, public ::testing::WithParamInterface<LineForm> {};

TEST_P(LogLineFormTest, Line) {
  inst.config.set(config::shortLogStyle, GetParam().shortStyle);
  Door& door = StartedOn(GetParam().node);
  EXPECT_EQ(LogLineText(door, GetParam().text), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogLineFormTest,
    ::testing::Values(LineForm{"FullNode7", false, 7, "Carrier lost.", "> 25-Dec 14:05:09 RA07 Carrier lost."},
                      LineForm{"FullNode12", false, 12, "User Quits", "> 25-Dec 14:05:09 RA12 User Quits"},
                      LineForm{"FullNode255", false, 255, "x", "> 25-Dec 14:05:09 RA255 x"},
                      LineForm{"ShortStyle", true, 7, "Carrier lost.", "> 14:05:09  Carrier lost."},
                      LineForm{"EmptyText", false, 1, "", "> 25-Dec 14:05:09 RA01 "}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

TEST_F(ActivityLogTest, DateAndTimeComeFromTheClock) {
  const LocalDateTime morning{.year = 2003, .month = 3, .day = 7, .hour = 9, .minute = 5, .second = 7};
  Door& door = StartedOn();
  ClockOfLastDoor().SetNow(morning);
  EXPECT_EQ(LogLineText(door, "x"), "> 07-Mar 09:05:07 RA01 x");
}

// A text of the full 255 characters is not cut by the line's prefix.
TEST_F(ActivityLogTest, LongTextKeptWhole) {
  const std::string text(255, 'y');
  Door& door = StartedOn();
  EXPECT_EQ(LogLineText(door, Text(text)), "> 25-Dec 14:05:09 RA01 " + text);
}

TEST_F(ActivityLogTest, LogPathKeepsItsSpellingAndNamesTheNode) {
  struct Case {
    const char* configured;
    std::uint8_t node;
    const char* path;
  };
  const Case cases[] = {
      {"c:\\ra\\node*n.log", 3, "c:\\ra\\node3.log"},
      {"C:\\RA\\NODE*N.LOG", 12, "C:\\RA\\NODE12.LOG"},
      {"/srv/ra/*n/*n.log", 4, "/srv/ra/4/*n.log"},
      {"c:\\ra\\ra.log", 9, "c:\\ra\\ra.log"},
      {"c:\\ra\\*", 2, "c:\\ra\\*"},
  };
  for (const Case& c : cases) {
    inst.config.set(config::logPath, c.configured);
    EXPECT_EQ(LogFilePath(StartedOn(c.node)).str(), c.path) << c.configured;
  }
}

TEST_F(ActivityLogTest, LinesAreAppendedToTheLogAndCreateIt) {
  Door& door = StartedOn();
  ASSERT_FALSE(inst.dir.Exists("RA/RA.LOG"));
  WriteLogLine(door, "first");
  WriteLogLine(door, "second");
  EXPECT_EQ(inst.Log(), "> 25-Dec 14:05:09 RA01 first\r\n> 25-Dec 14:05:09 RA01 second\r\n");
}

// The log file of node 3 from the path NODE*N.LOG: the upper-cased name
// finds an existing file of any letter case in the same directory.
TEST_F(ActivityLogTest, NodeLogInTheSameDirectory) {
  inst.dir.Write("RA/Node3.Log", "old\r\n");
  inst.config.set(config::logPath, Text(inst.RaDir() + "/node*n.log"));
  WriteLogLine(StartedOn(3), "hello");
  EXPECT_EQ(inst.dir.Read("RA/Node3.Log"), "old\r\n> 25-Dec 14:05:09 RA03 hello\r\n");
}

// Folders whose names differ only in case: the one the configuration spells
// is the one written, in every case of the spelling; the case-blind search
// serves only a name that does not exist as spelt.
TEST_F(ActivityLogTest, TheFolderSpeltInTheConfigurationWinsOverOneInAnotherCase) {
  struct Case {
    const char* configured;
    const char* written;
  };
  const Case cases[] = {
      {"/b/logs/ra.log", "RA/b/logs/RA.LOG"},
      {"/B/LOGS/RA.LOG", "RA/B/LOGS/RA.LOG"},
      {"/b/LOGS/ra.log", "RA/b/logs/RA.LOG"},
  };
  for (const Case& c : cases) {
    for (const char* dir : {"RA/b/logs/RA.LOG", "RA/B/LOGS/RA.LOG"}) inst.dir.Write(dir, "");
    inst.config.set(config::logPath, Text(inst.RaDir() + c.configured));
    WriteLogLine(StartedOn(), "here");
    EXPECT_EQ(inst.dir.Read(c.written), "> 25-Dec 14:05:09 RA01 here\r\n") << c.configured;
  }
}

// Nodes sharing one log, each writing as fast as it can: every line arrives
// once and whole. A log written at a position found beforehand loses lines
// and tears them as soon as two writers meet.
TEST_F(ActivityLogTest, NodesAppendingAtOnceLoseAndTearNoLine) {
  constexpr int kNodes = 8;
  constexpr int kLines = 300;
  // Each node's lines are filled with its own letter, so a torn line shows.
  const auto text = [](int node, int n) {
    return "line " + std::to_string(n) + " " + std::string(60, static_cast<char>('a' + node));
  };
  std::vector<Door*> doors;
  for (int node = 1; node <= kNodes; ++node) doors.push_back(&StartedOn(static_cast<std::uint8_t>(node)));
  std::vector<pid_t> children;
  for (int node = 1; node <= kNodes; ++node) {
    const pid_t child = fork();
    if (child == 0) {
      for (int n = 1; n <= kLines; ++n) WriteLogLine(*doors[static_cast<std::size_t>(node - 1)], Text(text(node, n)));
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::multiset<std::string> written;
  std::istringstream log(inst.Log());
  for (std::string line; std::getline(log, line);) written.insert(line);
  std::multiset<std::string> expected;
  for (int node = 1; node <= kNodes; ++node) {
    for (int n = 1; n <= kLines; ++n) {
      expected.insert("> 25-Dec 14:05:09 RA0" + std::to_string(node) + " " + text(node, n) + "\r");
    }
  }
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "lines lost or torn";
}

TEST_F(ActivityLogTest, UnwritableLogIsIgnored) {
  inst.config.set(config::logPath, Text(inst.dir / "NO/SUCH/DIR/RA.LOG"));
  Door& door = StartedOn();
  EXPECT_NO_THROW(WriteLogLine(door, "lost"));
  EXPECT_FALSE(inst.dir.Exists("NO"));
}

TEST_F(ActivityLogTest, ActivityFileHoldsSeventyCharactersAndIsReplaced) {
  const std::string eighty = std::string(70, 'a') + std::string(10, 'b');
  Door& door = StartedOn();
  WriteActivity(door, "earlier");
  WriteActivity(door, Text(eighty));
  EXPECT_EQ(inst.dir.Read("RA/SEMA/UserDoes.1"), std::string(70, 'a') + "\r\n");
}

TEST_F(ActivityLogTest, ActivityFileNamedByNodeWithoutLeadingZeros) {
  Door& door = StartedOn(7);
  EXPECT_EQ(ActivityFilePath(door).str(), inst.RaDir() + "/SEMA/UserDoes.7");
  WriteActivity(door, "busy");
  EXPECT_EQ(inst.dir.Read("RA/SEMA/UserDoes.7"), "busy\r\n");
}

TEST_F(ActivityLogTest, WithoutSemaphoreDirectoryTheBbsDirectoryIsUsed) {
  inst.config.set(config::semaphoreDir, "");
  WriteActivity(StartedOn(), "here");
  EXPECT_EQ(inst.dir.Read("RA/UserDoes.1"), "here\r\n");
}

TEST_F(ActivityLogTest, SingleLineSystemWritesNoActivityFileButStillRemovesOne) {
  inst.config.set(config::multiLine, false);
  Door& door = StartedOn();
  WriteActivity(door, "busy");
  EXPECT_FALSE(inst.dir.Exists("RA/SEMA/UserDoes.1"));
  inst.dir.Write("RA/SEMA/UserDoes.1", "stale\r\n");
  RemoveActivity(door);
  EXPECT_FALSE(inst.dir.Exists("RA/SEMA/UserDoes.1"));
  EXPECT_NO_THROW(RemoveActivity(door));
}

}  // namespace
}  // namespace door_test
