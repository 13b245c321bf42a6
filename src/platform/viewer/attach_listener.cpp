// Binding the attach socket, probing for stale ones and reading the peer's
// credentials.
#include "platform/viewer/attach_listener.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace attach {

namespace {

// Viewers waiting to be taken in; one is served, the rest are refused.
constexpr int kBacklog = 4;

// False when the path and its closing NUL do not fit in sun_path; a path exactly as long as the
// array is already refused.
bool AddressOf(const std::string& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Reads errno, so call it before any cleanup that could change it.
std::string Failure(const std::string& path, const char* what) {
  return path + ": " + what + ": " + std::strerror(errno);
}

}  // namespace

// Finds out by connecting, so a running door briefly sees a caller that hangs up at once.
SocketProbe ProbeSocket(const std::string& path) {
  struct stat info{};
  if (lstat(path.c_str(), &info) != 0) return SocketProbe::Nothing;
  if (!S_ISSOCK(info.st_mode)) return SocketProbe::NotASocket;
  sockaddr_un address;
  if (!AddressOf(path, address)) return SocketProbe::NotASocket;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return SocketProbe::Live;  // cannot tell: keep it
  const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Saved first, because close may overwrite errno.
  const int error = errno;
  close(fd);
  if (result == 0 || error == EAGAIN || error == EINPROGRESS) return SocketProbe::Live;
  // Only a refused connect proves that nobody listens. Any other error counts as Live, since
  // ListenAt deletes what is reported Stale.
  return error == ECONNREFUSED ? SocketProbe::Stale : SocketProbe::Live;
}

BoundSocket ListenAt(const std::string& path) {
  BoundSocket bound;
  sockaddr_un address;
  if (!AddressOf(path, address)) {
    bound.problem = path + ": the path is too long for a socket";
    return bound;
  }
  // bind fails on a name that already exists, even a dead socket's, so a stale file has to go
  // first.
  switch (ProbeSocket(path)) {
    case SocketProbe::Nothing:
      break;
    case SocketProbe::Stale:
      unlink(path.c_str());
      break;
    case SocketProbe::Live:
      bound.problem = path + ": another door is serving this node";
      return bound;
    case SocketProbe::NotASocket:
      bound.problem = path + ": a file that is not a socket is in the way";
      return bound;
  }
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    bound.problem = Failure(path, "socket");
    return bound;
  }
  // The socket file is born 0600: the directory already keeps others out,
  // and the mode says the same should it ever be moved or opened up.
  const mode_t previousMask = umask(0177);
  // bind creates the file under the mask: 0777 without 0177 is 0600. The mask belongs to the whole
  // process, hence its restoration straight after.
  const int bindResult = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  umask(previousMask);
  struct stat info{};
  // The order matters: listen comes last, so no viewer can connect before the mode is set and the
  // file's identity is read.
  if (bindResult != 0 || chmod(path.c_str(), 0600) != 0 || lstat(path.c_str(), &info) != 0 ||
      listen(fd, kBacklog) != 0) {
    bound.problem = Failure(path, "bind");
    // If bind itself failed, whatever is at the path is not ours to remove.
    if (bindResult == 0) unlink(path.c_str());
    close(fd);
    return bound;
  }
  bound.fd = fd;
  // Taken from the file by lstat; fstat on the descriptor would describe the socket object
  // instead.
  bound.device = info.st_dev;
  bound.inode = info.st_ino;
  return bound;
}

std::optional<uid_t> PeerUid(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  // An answer of unexpected size counts as unknown, and both the door and the viewer turn an
  // unknown peer away.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
    return std::nullopt;
  return credentials.uid;
}

void RemoveOwnSocket(const char* path, dev_t device, ino_t inode) {
  struct stat info{};
  // An inode number is unique only within one filesystem, so the device must match too.
  if (lstat(path, &info) == 0 && S_ISSOCK(info.st_mode) && info.st_dev == device && info.st_ino == inode)
    unlink(path);
}

}  // namespace attach
