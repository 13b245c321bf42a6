// Helpers for the caller's-line tests: a socket link that counts its system
// calls, a wait set that remembers what it watches, byte spans from literals,
// and bounded reads from the far end of a descriptor pair (bounded so a fault
// fails the test instead of hanging it).
#pragma once

#include <poll.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/line/link_socket.h"
#include "platform/time/wait_set.h"

// Counts the writes and reads the link makes, so buffering is shown on the
// real socket.
class CountingSocketLink : public SocketLink {
 public:
  using SocketLink::SocketLink;
  int writes = 0;
  int reads = 0;

 protected:
  long WriteSome(const std::uint8_t* data, std::size_t count) override {
    ++writes;
    return SocketLink::WriteSome(data, count);
  }
  long ReadSome(std::uint8_t* data, std::size_t count) override {
    ++reads;
    return SocketLink::ReadSome(data, count);
  }
};

class RecordingWaitSet : public WaitSet {
 public:
  void Watch(int fd) override { watched.insert(fd); }
  void Unwatch(int fd) override { watched.erase(fd); }
  std::set<int> watched;
};

inline std::span<const std::uint8_t> Bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Whatever is readable on fd now, without waiting.
inline std::string ReadNow(int fd) {
  std::string got;
  char chunk[4096];
  pollfd ready{fd, POLLIN, 0};
  while (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

// Reads until `count` bytes have arrived or a second passes without any.
inline std::string ReadAtLeast(int fd, std::size_t count) {
  std::string got;
  char chunk[4096];
  while (got.size() < count) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 1000) <= 0) break;
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  return got;
}

inline void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}
