// ConnectBack: resolving HOST and connecting to PORT.
#include "platform/line/connect_back.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// A BBS offers its port on the same machine or its own network, where an
// answer takes milliseconds; a host that never answers must not hold the
// node for the minutes the kernel would wait.
constexpr int kAnswerTimeoutMs = 10000;

std::string Where(const ConnectTarget& target) { return target.host + ":" + std::to_string(target.port); }

// 0 once connected, otherwise the errno that says why not.
int ConnectWithin(int fd, const addrinfo& address) {
  const int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int error = 0;
  if (connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    error = errno;
    if (error == EINPROGRESS) {
      pollfd answer{fd, POLLOUT, 0};
      int ready;
      while ((ready = poll(&answer, 1, kAnswerTimeoutMs)) < 0 && errno == EINTR) {
      }
      socklen_t length = sizeof error;
      if (ready == 0) {
        error = ETIMEDOUT;
      } else if (ready < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        error = errno;
      }
    }
  }
  // The line is used as a BBS hands one over: blocking, as inherited.
  fcntl(fd, F_SETFL, flags);
  return error;
}
}  // namespace

ConnectResult ConnectBack(const ConnectTarget& target) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(target.port);
  if (const int failure = getaddrinfo(target.host.c_str(), port.c_str(), &hints, &found); failure != 0)
    return {-1, "cannot connect to " + Where(target) + ": " + gai_strerror(failure)};
  int lastError = 0;
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    lastError = ConnectWithin(fd, *address);
    if (lastError == 0) {
      freeaddrinfo(found);
      return {fd, {}};
    }
    close(fd);
  }
  freeaddrinfo(found);
  return {-1, "cannot connect to " + Where(target) + ": " + std::strerror(lastError)};
}
