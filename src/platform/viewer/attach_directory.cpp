// Choosing, creating and checking the attach directory.
#include "platform/viewer/attach_directory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace attach {

// Names the places a socket may live and vets a directory before one is used. The vetting
// functions return an empty string for success and otherwise a sentence for the sysop, so callers
// test only for emptiness. Creation ends in the same check that a viewer runs by itself.
std::vector<std::string> AttachDirectories(const char* xdgRuntimeDir, uid_t uid) {
  std::vector<std::string> directories;
  // A relative value would put the socket wherever the door happens to be.
  if (xdgRuntimeDir && xdgRuntimeDir[0] == '/') directories.push_back(std::string(xdgRuntimeDir) + "/tvvantor");
  directories.push_back("/tmp/tvvantor-" + std::to_string(uid));
  return directories;
}

std::string AttachSocketPath(const std::string& directory, int node) {
  return directory + "/node" + std::to_string(node) + ".sock";
}

std::string CheckAttachDirectory(const std::string& directory, uid_t uid) {
  struct stat info{};
  // lstat looks at the name itself; stat would follow a link, and the link test below could never
  // match.
  if (lstat(directory.c_str(), &info) != 0) return directory + ": " + std::strerror(errno);
  if (S_ISLNK(info.st_mode)) return directory + " is a symbolic link";
  if (!S_ISDIR(info.st_mode)) return directory + " is not a directory";
  if (info.st_uid != uid)
    return directory + " belongs to user " + std::to_string(info.st_uid) + ", not " + std::to_string(uid);
  // Any group or other bit refuses the directory: 0750 & 077 leaves 050, while 0700 leaves 0.
  if ((info.st_mode & 077) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return directory + " is open to other users (mode " + mode + "; it must be 0700)";
  }
  return {};
}

std::string PrepareAttachDirectory(const std::string& directory, uid_t uid) {
  // EEXIST says nothing about what is there or whose it is, so an existing entry goes through the
  // full check.
  if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return directory + ": " + std::strerror(errno);
  return CheckAttachDirectory(directory, uid);
}

}  // namespace attach
