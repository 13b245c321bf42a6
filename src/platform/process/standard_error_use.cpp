// Standard error as the caller's line: told apart by the file it is.
#include "platform/process/standard_error_use.h"

#include <sys/stat.h>

namespace {
// One process serves one call: the answer is the process's, as standard
// error itself is.
bool messagesOff = false;

bool SameFile(const struct stat& a, const struct stat& b) {
  // A terminal opened again is another inode of the same device.
  if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode)) return a.st_rdev == b.st_rdev;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
}  // namespace

bool IsOneOfTheLine(int errorFd, std::initializer_list<int> lineFds) {
  struct stat error{};
  if (fstat(errorFd, &error) != 0) return false;
  for (int fd : lineFds) {
    struct stat line{};
    if (fd >= 0 && fstat(fd, &line) == 0 && SameFile(error, line)) return true;
  }
  return false;
}

void KeepMessagesOffStandardError(bool off) { messagesOff = off; }
bool MessagesMayGoToStandardError() { return !messagesOff; }
