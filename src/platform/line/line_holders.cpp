// Looking for other holders of a terminal line through /proc/<pid>/fd, as
// fuser does; done only when the door lets go of the line.
#include "platform/line/line_holders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// Whether one of the descriptors in /proc/<pid>/fd (but `skip`) is `device`.
bool HoldsDevice(const std::string& fdDirectory, dev_t device, int skip) {
  DIR* descriptors = opendir(fdDirectory.c_str());
  if (!descriptors) return false;  // gone, or another user's
  bool holds = false;
  while (const dirent* entry = readdir(descriptors)) {
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    if (std::atoi(entry->d_name) == skip) continue;
    struct stat info{};
    if (fstatat(dirfd(descriptors), entry->d_name, &info, 0) == 0 && S_ISCHR(info.st_mode) &&
        info.st_rdev == device) {
      holds = true;
      break;
    }
  }
  closedir(descriptors);
  return holds;
}

}  // namespace

bool LineOpenElsewhere(int fd) {
  struct stat line{};
  if (fstat(fd, &line) != 0 || !S_ISCHR(line.st_mode)) return false;
  DIR* processes = opendir("/proc");
  if (!processes) return false;
  const std::string self = std::to_string(getpid());
  bool elsewhere = false;
  while (!elsewhere) {
    const dirent* entry = readdir(processes);
    if (!entry) break;
    if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0]))) continue;
    const std::string pid = entry->d_name;
    elsewhere = HoldsDevice("/proc/" + pid + "/fd", line.st_rdev, pid == self ? fd : -1);
  }
  closedir(processes);
  return elsewhere;
}
