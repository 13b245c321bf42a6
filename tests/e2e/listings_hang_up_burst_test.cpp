// Callers who confirm an entry and hang up at once, all together, on one
// program directory: every door's save after the call waits its turn at the
// listings lock, so none is lost, even while another program holds the lock
// for longer than the second a door the BBS asked to stop may wait. Each
// node's log has its "Adds" line (written only once the entry is on disk)
// and no "NOT saved" line; the listing holds nine whole rows of the burst;
// every record is written back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <thread>

#include "faults_socket_call.h"
#include "platform/files/linux_files.h"
#include "platform/virtual/virtual_process.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

inline bool SaveChosen(const CallerScreen& s) { return s.Background(20, 21) == 7; }

struct BurstCase {
  const char* name;
  int callers;
  std::chrono::milliseconds lockHeld;  // by another program, from just before the burst
};
void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class HangUpBurstTest : public ::testing::TestWithParam<BurstCase> {};

// bench/hang_up_burst.sh sets this to run the burst with more callers.
int CallersOf(const BurstCase& burst) {
  const char* asked = std::getenv("TVV_BURST_CALLERS");
  return asked != nullptr && burst.lockHeld.count() == 0 ? std::atoi(asked) : burst.callers;
}

TEST_P(HangUpBurstTest, EveryConfirmedEntryIsSaved) {
  BurstCase burst = GetParam();
  burst.callers = CallersOf(burst);
  std::vector<std::unique_ptr<TempDir>> nodes;
  for (int n = 0; n < burst.callers; ++n) {
    nodes.push_back(std::make_unique<TempDir>());
    ASSERT_EQ(WriteRemoteInstallation(nodes.back()->path()), "");
  }
  const std::string programDir = nodes[0]->path() + "/DOOR";

  // Each caller gets as far as SaVE? chosen; then all confirm and hang up
  // together, once every one is there.
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::string> failures(static_cast<std::size_t>(burst.callers));
  std::vector<DoorEnd> ends(static_cast<std::size_t>(burst.callers));
  std::vector<std::thread> callers;
  for (int n = 0; n < burst.callers; ++n) {
    callers.emplace_back([&, n] {
      SocketCall call(nodes[static_cast<std::size_t>(n)]->path(), DoorLaunch{.programDir = programDir});
      const auto readyOrGiveUp = [&](const std::string& failure) {
        failures[static_cast<std::size_t>(n)] = failure;
        ++ready;
      };
      if (!OpenEntryForm(call, 60)) return readyOrGiveUp("no entry form\n" + call.screen.Dump());
      call.Send("Burst " + std::to_string(n + 1) + "\r\r\rMon\r10:00\r" + kRightKey);
      if (!call.WaitFor(SaveChosen, 60)) return readyOrGiveUp("SaVE? never chosen\n" + call.screen.Dump());
      ++ready;
      while (!go) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      call.Send("\r");
      call.LeaveBy(Vanish::CloseSocket);
      ends[static_cast<std::size_t>(n)] = call.WaitForEnd(60 + static_cast<int>(burst.lockHeld.count() / 1000));
    });
  }
  while (ready < burst.callers) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  VirtualProcess process(programDir);
  LinuxFiles files(process);
  std::unique_ptr<FileHandle> held;
  if (burst.lockHeld.count() > 0) {
    ASSERT_EQ(files.LockExclusive(programDir + "/TvVantor.Lck", held), 0);
  }
  go = true;
  std::this_thread::sleep_for(burst.lockHeld);
  held.reset();
  for (std::thread& caller : callers) caller.join();

  int saved = 0;
  for (int n = 0; n < burst.callers; ++n) {
    const std::size_t i = static_cast<std::size_t>(n);
    SCOPED_TRACE("node " + std::to_string(n + 1));
    EXPECT_EQ(failures[i], "");
    EXPECT_EQ(ends[i].exitCode, 0) << ends[i].standardError;
    const std::string log = nodes[i]->Read("RA/RA.LOG");
    EXPECT_THAT(log, Not(HasSubstr("NOT saved"))) << log;
    if (log.find("RA01 User Adds Program To vOSK's Tv-Vantor\r\n") != std::string::npos &&
        log.find("NOT saved") == std::string::npos) {
      ++saved;
    }
    const std::string written = nodes[i]->Read("NODE1/EXITINFO.BBS").substr(kTimeOfCreationAt, 6);
    EXPECT_TRUE(std::regex_match(written, std::regex("\x05\\d\\d:\\d\\d"))) << "record not written back";
  }
  std::printf("[  burst   ] %d of %d confirmed entries saved\n", saved, burst.callers);
  EXPECT_EQ(saved, burst.callers) << "confirmed entries lost";
  // The nine last saved, whole.
  const std::string titles = nodes[0]->Read("DOOR/TvProg.Dat");
  EXPECT_TRUE(std::regex_match(titles, std::regex("(Burst \\d+\r\n){9}"))) << titles;
  EXPECT_TRUE(std::regex_match(nodes[0]->Read("DOOR/TvTime.Dat"), std::regex("(10:00\r\n){9}")));
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, HangUpBurstTest,
    ::testing::Values(BurstCase{"FortyCallersAtOnce", 40, std::chrono::milliseconds(0)},
                      BurstCase{"TenCallersWhileAnotherProgramHoldsTheLockThreeSeconds", 10,
                                std::chrono::milliseconds(3000)}),
    [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace e2e
