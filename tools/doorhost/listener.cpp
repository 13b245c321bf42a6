// Listening and accepting on the loopback interface only: doorhost is a demo
// and test host, not a BBS to put on a network.
#include "listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Callers that may wait to be accepted: a load test connects a hundred at once.
constexpr int kBacklog = 512;

std::string Failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

Listener Listen(int port, std::string& error) {
  Listener listener;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = Failure("cannot open a socket");
    return listener;
  }
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    error = Failure(("cannot listen on 127.0.0.1:" + std::to_string(port)).c_str());
  } else if (::listen(fd, kBacklog) != 0) {
    error = Failure("cannot listen");
  } else if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error = Failure("cannot read the port");
  } else {
    listener.fd = fd;
    listener.port = ntohs(address.sin_port);
    return listener;
  }
  ::close(fd);
  return listener;
}

Accepted AcceptCaller(int listenFd) {
  Accepted caller;
  sockaddr_in address{};
  socklen_t length = sizeof address;
  // The door's socket blocks as a socket handed over by a BBS does; the door
  // sets it up as it needs.
  caller.fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
  if (caller.fd < 0) return caller;
  char text[INET_ADDRSTRLEN] = "?";
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  caller.peer = std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
  return caller;
}

void SendNotice(int fd, const std::string& text) {
  // MSG_NOSIGNAL: a caller already gone must not end doorhost with SIGPIPE.
  [[maybe_unused]] ssize_t ignored = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}
