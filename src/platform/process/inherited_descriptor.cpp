// Looking at an inherited descriptor without reading from it.
#include "platform/process/inherited_descriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// /dev/null is character device 1, 3 on Linux: every read of it is the end.
bool IsDevNull(const struct stat& info) {
  return S_ISCHR(info.st_mode) && major(info.st_rdev) == 1 && minor(info.st_rdev) == 3;
}

bool IsSocket(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  return getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) == 0;
}

// Only what can be told without taking a byte: a descriptor that would make
// a read wait is not at its end, and one whose kind hides how much is
// waiting (a serial line, another device) is not taken as at its end.
bool InputAtEnd(int fd) {
  pollfd ready{fd, POLLIN, 0};
  if (poll(&ready, 1, 0) != 1 || (ready.revents & POLLNVAL) != 0) return false;
  if (IsSocket(fd)) {
    char byte;
    return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
  }
  struct stat info{};
  if (fstat(fd, &info) != 0) return false;
  if (IsDevNull(info)) return true;
  // A pipe whose writers are gone, or a file read to its end.
  if (!S_ISFIFO(info.st_mode) && !S_ISREG(info.st_mode)) return false;
  int waiting = 0;
  return ioctl(fd, FIONREAD, &waiting) == 0 && waiting == 0;
}
}  // namespace

bool IsConnectedStreamSocket(int fd) {
  int type = 0;
  socklen_t length = sizeof type;
  if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM) return false;
  sockaddr_storage peer{};
  length = sizeof peer;
  return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) == 0;
}

DescriptorFacts FactsOfDescriptor(int fd) {
  DescriptorFacts facts;
  if (fd < 0 || fcntl(fd, F_GETFD) < 0) return facts;
  facts.open = true;
  facts.terminal = isatty(fd) == 1;
  facts.connectedSocket = IsConnectedStreamSocket(fd);
  facts.inputAtEnd = !facts.terminal && InputAtEnd(fd);
  return facts;
}
