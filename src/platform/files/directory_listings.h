// DirectoryListings: the names in the directories a process looks names up
// in, each listing kept only while the directory shows it cannot have
// changed since, so a name that differs from the door's spelling only in
// letter case is found without reading the directory again and again.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class DirectoryListings {
 public:
  // The time a directory's change must lie behind the reading of its
  // listing before the listing is kept: more than the coarsest timestamps
  // the kept file systems record (whole seconds on older ext4), so a later
  // change cannot leave the directory's times as they were.
  static constexpr long kSettleSeconds = 2;

  // `now` gives the wall-clock time, as file timestamps count it.
  explicit DirectoryListings(std::function<timespec()> now = RealTime);

  // The entry of `dir` whose name equals `name` ignoring case, the smallest
  // such name when several spellings are there ("." and ".." never);
  // `current` is the directory's stat, just taken. A kept listing serves
  // when the directory is the same one with the same change times;
  // otherwise the directory is read, and its listing kept when it is
  // settled and on a local file system that stamps every change.
  std::optional<std::string> FindIgnoringCase(const std::string& dir, const struct stat& current,
                                              const std::string& name);

  // How many times a directory was read, for the tests and benchmarks
  // that show the listing is read once.
  std::size_t reads() const { return reads_; }

  static timespec RealTime();
  // Whether the file system `dir` lies on is one whose listings are kept.
  static bool KeepsListingsOn(const std::string& dir);

 private:
  struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    timespec changed{};
    std::vector<std::string> names;
  };
  static bool SameTimes(const timespec& a, const timespec& b);
  bool Settled(const struct stat& info, const timespec& readAt) const;

  std::function<timespec()> now_;
  std::map<std::string, Listing> kept_;
  std::size_t reads_ = 0;
};
