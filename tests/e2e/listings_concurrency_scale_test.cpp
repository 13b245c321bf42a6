// The listings files under load: twenty nodes, each a remote caller saving
// ten entries, all at once on one program directory. A watcher reads the four
// files under the nodes' own lock every time they change, so the order in
// which the saves reached the disk is known. Afterwards every row is whole
// (its four columns from one save), no save was lost or overwritten on the
// way, each node's saves keep their order, and the files hold exactly the
// nine newest saves, newest first. However slowly the machine runs, the
// callers never get further ahead of the watcher than the order can follow,
// and every wait is for what the caller sees, within one limit for the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "faults_socket_call.h"
#include "platform/files/linux_files.h"
#include "platform/virtual/virtual_process.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

constexpr int kNodes = 20;
constexpr int kSavesPerNode = 10;
constexpr std::size_t kEntries = 9;
const char* const kListingFiles[] = {"TvProg.Dat", "Tvchan.Dat", "TvTime.Dat", "TvDay.Dat"};

// One row of the listing as its four files hold it, columns joined by "|".
using Row = std::string;
using Listing = std::vector<Row>;  // newest first

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = bytes.find("\r\n", from)) != std::string::npos; from = at + 2) {
    lines.push_back(bytes.substr(from, at - from));
  }
  if (from != bytes.size()) lines.push_back("<cut>" + bytes.substr(from));
  return lines;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The four files read as rows; a file of the wrong shape gives a row that
// says so, which no check accepts.
Listing ReadListing(const std::string& programDir) {
  std::vector<std::vector<std::string>> columns;
  for (const char* name : kListingFiles) columns.push_back(Lines(ReadWhole(programDir + "/" + name)));
  Listing listing;
  for (std::size_t row = 0; row < kEntries; ++row) {
    std::string joined;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      joined += (c ? "|" : "") + (row < columns[c].size() ? columns[c][row] : std::string("<missing>"));
    }
    listing.push_back(joined);
  }
  for (const auto& column : columns) {
    if (column.size() != kEntries) listing.push_back("<" + std::to_string(column.size()) + " lines>");
  }
  return listing;
}

// The fields a caller types for one save; all four carry node and number.
struct Entry {
  std::string title, channel, time, day;
  Row AsRow() const { return title + "|" + channel + "|" + time + "|" + day; }
};
Entry EntryOf(int node, int save) {
  const std::string tag = std::to_string(node) + "-" + std::to_string(save);
  return {"Node " + std::to_string(node) + " save " + std::to_string(save), "C" + tag, "T" + tag, "D" + tag};
}

using Clock = std::chrono::steady_clock;

// The whole run's limit, well inside the test runner's: a sanitizer build on
// a busy two-core machine takes several times as long as a quiet one.
constexpr auto kRunLimit = std::chrono::seconds(100);

// The saves callers have confirmed that the watcher has not yet seen in a
// listing. A caller confirms only while fewer than eight are unseen, so at
// most eight saves reach the disk between two listings the watcher reads,
// and each listing still shows a row of the one before: the order stays
// known even when the watcher is kept from running for a while.
class UnseenSaves {
 public:
  // Waits until fewer than eight saves are unseen and counts `row` among
  // them; false when the run's time is up first.
  bool Confirm(const Row& row, Clock::time_point deadline) {
    std::unique_lock<std::mutex> hold(mutex_);
    if (!changed_.wait_until(hold, deadline, [&] { return unseen_.size() < kEntries - 1; })) return false;
    unseen_.insert(row);
    return true;
  }
  // Every row of a listing the watcher has read has been seen.
  void Seen(const Listing& listing) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      for (const Row& row : listing) unseen_.erase(row);
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::set<Row> unseen_;
};

// Reads the listing every time the nodes have renamed a new TvDay.Dat (the
// last of the four) into place, under the lock every node takes, and keeps
// each listing that differs from the one before.
class ListingWatcher {
 public:
  ListingWatcher(const std::string& programDir, UnseenSaves& unseen)
      : programDir_(programDir), unseen_(unseen), process_(programDir), files_(process_) {
    thread_ = std::thread([this] { Watch(); });
  }
  ~ListingWatcher() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const std::vector<Listing>& seen() const { return seen_; }

 private:
  // A file renamed into place has a new inode and change time; either alone
  // can repeat (inode numbers are reused, times are coarse).
  using Version = std::pair<ino_t, long long>;
  static Version VersionOf(const struct stat& info) {
    return {info.st_ino, static_cast<long long>(info.st_ctim.tv_sec) * 1'000'000'000LL + info.st_ctim.tv_nsec};
  }
  // A version is taken as read only once it has been: a lock that could not
  // be had is tried again, or the last save might never be seen.
  void Watch() {
    Version last{};
    while (!stop_) {
      struct stat info {};
      std::unique_ptr<FileHandle> lock;
      if (stat((programDir_ + "/TvDay.Dat").c_str(), &info) == 0 && VersionOf(info) != last &&
          files_.LockExclusive(programDir_ + "/TvVantor.Lck", lock) == 0) {
        // Read under the lock, so all four files are of one save.
        Listing listing = ReadListing(programDir_);
        if (stat((programDir_ + "/TvDay.Dat").c_str(), &info) == 0) last = VersionOf(info);
        lock.reset();
        unseen_.Seen(listing);
        if (seen_.empty() || seen_.back() != listing) seen_.push_back(std::move(listing));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  std::string programDir_;
  UnseenSaves& unseen_;
  VirtualProcess process_;
  LinuxFiles files_;
  std::atomic<bool> stop_{false};
  std::vector<Listing> seen_;
  std::thread thread_;
};

// The order of every save from the listings seen one after another: each
// listing must be some new rows on top of the newest rows of the order so
// far. Returns what went wrong, or "" with `order` filled (oldest first).
std::string SaveOrder(const Listing& initial, const std::vector<Listing>& seen, std::vector<Row>& order) {
  order.assign(initial.rbegin(), initial.rend());
  std::set<Row> known(order.begin(), order.end());
  for (std::size_t n = 0; n < seen.size(); ++n) {
    const Listing& listing = seen[n];
    if (listing.size() != kEntries) return "listing " + std::to_string(n) + " is not nine whole rows";
    std::size_t fresh = 0;
    while (fresh < kEntries && !known.count(listing[fresh])) ++fresh;
    if (fresh == kEntries) return "more than eight saves between two listings seen; the order is not known";
    for (std::size_t row = fresh; row < kEntries; ++row) {
      if (listing[row] != order[order.size() - 1 - (row - fresh)]) {
        return "listing " + std::to_string(n) + " row " + std::to_string(row + 1) + " is " + listing[row] +
               ", but the save before was " + order[order.size() - 1 - (row - fresh)] +
               ": an entry was lost, repeated or put out of order";
      }
    }
    for (std::size_t row = fresh; row-- > 0;) {
      order.push_back(listing[row]);
      known.insert(listing[row]);
    }
  }
  return "";
}

// How long a caller looks at the form before typing: callers on different
// nodes do not all press their keys in the same millisecond, so the saves
// overlap as real ones do while the watcher can still tell them apart.
std::chrono::milliseconds ThinkingTime(int node, int save) {
  return std::chrono::milliseconds((node * 7919 + save * 104729) % 400);
}

// One node's caller: ten entries saved through the typed channel, each
// waited for until the listing is back, then the exit.
std::string SaveTenEntries(const std::string& installation, const std::string& programDir, int node,
                           UnseenSaves& unseen, Clock::time_point deadline) {
  SocketCall call(installation, DoorLaunch{.programDir = programDir});
  const auto listingBack = [](const CallerScreen& s) { return s.Find("Title   :").first == 0 && ListingShown(s); };
  for (int save = 1; save <= kSavesPerNode; ++save) {
    const std::string step = " (node " + std::to_string(node) + ", save " + std::to_string(save) + ")\n";
    if (!OpenEntryForm(call, SecondsLeft(deadline))) return "no entry form" + step + call.screen.Dump();
    const Entry entry = EntryOf(node, save);
    std::this_thread::sleep_for(ThinkingTime(node, save));
    // Satellite, Other, up from Euro Sport to Not Listed, the typed channel;
    // SaVE? chosen, and confirmed once the watcher can follow one more save.
    call.Send(entry.title + "\r" + kRightKey + "\r" + kDownKey + "\r\x1b[A\r" + entry.channel + "\r" + entry.day +
              "\r" + entry.time + "\r" + kRightKey);
    if (!unseen.Confirm(entry.AsRow(), deadline)) return "the watcher saw no save for too long" + step;
    call.Send("\r");
    if (!call.WaitForText("SAViNG T0 DiSK", SecondsLeft(deadline))) return "no save" + step + call.screen.Dump();
    if (!call.WaitFor(listingBack, SecondsLeft(deadline))) return "no listing after the save" + step + call.screen.Dump();
  }
  call.Send("\r");
  if (!call.WaitForText("See you next time", SecondsLeft(deadline))) return "no closing screen\n" + call.screen.Dump();
  const DoorEnd end = call.WaitForEnd(SecondsLeft(deadline), true);
  if (end.exitCode != 0) return "exit code " + std::to_string(end.exitCode) + ": " + end.standardError;
  return "";
}

TEST(ListingsConcurrencyScaleTest, TwentyNodesSavingTenEachKeepTheNineNewestInOrder) {
  std::vector<std::unique_ptr<TempDir>> nodes;
  for (int n = 0; n < kNodes; ++n) {
    nodes.push_back(std::make_unique<TempDir>());
    ASSERT_EQ(WriteRemoteInstallation(nodes.back()->path()), "");
  }
  // Every node runs the door from the first installation's program directory.
  const std::string programDir = nodes[0]->path() + "/DOOR";
  const Listing initial = ReadListing(programDir);

  const Clock::time_point deadline = Clock::now() + kRunLimit;
  UnseenSaves unseen;
  ListingWatcher watcher(programDir, unseen);
  std::vector<std::string> failures(kNodes);
  std::vector<std::thread> callers;
  for (int n = 0; n < kNodes; ++n) {
    callers.emplace_back(
        [&, n] { failures[n] = SaveTenEntries(nodes[n]->path(), programDir, n + 1, unseen, deadline); });
  }
  for (std::thread& caller : callers) caller.join();
  watcher.Stop();
  for (int n = 0; n < kNodes; ++n) EXPECT_EQ(failures[n], "") << "node " << n + 1;

  std::vector<Row> order;
  ASSERT_EQ(SaveOrder(initial, watcher.seen(), order), "");
  // Every save reached the disk exactly once, and each node's in its order.
  const std::vector<Row> saves(order.begin() + static_cast<long>(kEntries), order.end());
  ASSERT_EQ(saves.size(), static_cast<std::size_t>(kNodes * kSavesPerNode));
  std::map<int, int> lastSave;
  const std::regex title("Node (\\d+) save (\\d+)\\|.*");
  for (const Row& row : saves) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(row, m, title)) << row;
    const int node = std::stoi(m[1]), save = std::stoi(m[2]);
    EXPECT_EQ(row, EntryOf(node, save).AsRow()) << "a row mixed from several saves";
    EXPECT_EQ(save, lastSave[node] + 1) << "node " << node;
    lastSave[node] = save;
  }

  const Listing final = ReadListing(programDir);
  const Listing nineNewest(order.rbegin(), order.rbegin() + static_cast<long>(kEntries));
  EXPECT_EQ(final, nineNewest);
  for (const char* name : {"TvProg.Tmp", "Tvchan.Tmp", "TvTime.Tmp", "TvDay.Tmp"}) {
    EXPECT_FALSE(std::filesystem::exists(programDir + "/" + name)) << name;
  }
}

}  // namespace
}  // namespace e2e
