// DirectoryListings: directory listings kept while their directories stay
// unchanged.
#include "platform/files/directory_listings.h"

#include <dirent.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include "platform/files/dos_path.h"

namespace {
// Enough for every directory a call looks names up in; more are read anew.
constexpr std::size_t kMostKept = 64;

// Local file systems that stamp a directory's change and modification
// times on every entry made, removed or renamed in it, with their own
// clock. A network file system's server clock and attribute caching, or a
// FAT volume's two-second stamps, give no such promise: those directories
// are read every time, as before.
bool LocalWithStamps(const struct statfs& info) {
  switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 share it
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
      return true;
    default:
      return false;
  }
}

bool StampsEveryChange(int fd) {
  struct statfs info;
  return ::fstatfs(fd, &info) == 0 && LocalWithStamps(info);
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}
}  // namespace

DirectoryListings::DirectoryListings(std::function<timespec()> now) : now_(std::move(now)) {}

bool DirectoryListings::KeepsListingsOn(const std::string& dir) {
  struct statfs info;
  return ::statfs(dir.c_str(), &info) == 0 && LocalWithStamps(info);
}

timespec DirectoryListings::RealTime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

bool DirectoryListings::SameTimes(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool DirectoryListings::Settled(const struct stat& info, const timespec& readAt) const {
  timespec limit = readAt;
  limit.tv_sec -= kSettleSeconds;
  return Before(info.st_mtim, limit) && Before(info.st_ctim, limit);
}

std::optional<std::string> DirectoryListings::FindIgnoringCase(const std::string& dir, const struct stat& current,
                                                               const std::string& name) {
  const std::vector<std::string>* names = nullptr;
  std::vector<std::string> read;
  auto kept = kept_.find(dir);
  if (kept != kept_.end() && kept->second.device == current.st_dev && kept->second.inode == current.st_ino &&
      SameTimes(kept->second.modified, current.st_mtim) && SameTimes(kept->second.changed, current.st_ctim)) {
    names = &kept->second.names;
  } else {
    if (kept != kept_.end()) kept_.erase(kept);
    DIR* stream = ::opendir(dir.c_str());
    if (stream == nullptr) return std::nullopt;
    ++reads_;
    // The times to check against later are the read directory's own, taken
    // before its entries: a change while they are read shows as new times.
    struct stat opened;
    const bool known = ::fstat(::dirfd(stream), &opened) == 0;
    const timespec readAt = now_();
    const bool keep = known && Settled(opened, readAt) && StampsEveryChange(::dirfd(stream));
    while (const dirent* entry = ::readdir(stream)) {
      std::string_view candidate = entry->d_name;
      if (candidate != "." && candidate != "..") read.emplace_back(candidate);
    }
    ::closedir(stream);
    if (keep) {
      if (kept_.size() >= kMostKept) kept_.clear();
      Listing& listing = kept_[dir];
      listing.device = opened.st_dev;
      listing.inode = opened.st_ino;
      listing.modified = opened.st_mtim;
      listing.changed = opened.st_ctim;
      listing.names = std::move(read);
      names = &listing.names;
    } else {
      names = &read;
    }
  }
  std::optional<std::string> best;
  for (const std::string& candidate : *names)
    if (SameNameIgnoringCase(candidate, name) && (!best || candidate < *best)) best = candidate;
  return best;
}
