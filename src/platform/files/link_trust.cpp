// Following a chain of symbolic links one link at a time, each checked for
// its owner before the next is read.
#include "platform/files/link_trust.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/files/dos_path.h"

namespace {
// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

// Whose the link is may make it safe: the door's user made it, or the
// directory's owner (who could replace anything in it anyway).
bool Trusted(const struct stat& link, const struct stat& directory) {
  return link.st_uid == ::geteuid() || link.st_uid == directory.st_uid;
}

std::string ReadLink(const std::string& link) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}
}  // namespace

bool FollowTrustedLinks(const std::string& host, std::string& end, std::string& refusal) {
  end = host;
  for (int followed = 0;; ++followed) {
    struct stat link;
    if (::lstat(end.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return true;
    const std::string parent = HostParent(end);
    struct stat directory;
    if (::stat(parent.c_str(), &directory) != 0) return true;  // the open that follows says why
    if (!Trusted(link, directory)) {
      refusal = (end == host ? std::string("a link") : "its link " + end) + " of user " +
                std::to_string(link.st_uid) + ", neither the door's user nor its directory's owner: not followed";
      return false;
    }
    if (followed == kMostLinks) {
      refusal = "too many levels of links";
      return false;
    }
    const std::string to = ReadLink(end);
    if (to.empty()) return true;
    end = to.front() == '/' ? to : parent + "/" + to;
  }
}
