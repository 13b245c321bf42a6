// Helpers for the attach tests: a settable clock, a wait set that records,
// and a viewer end that speaks the frames over a real Unix socket.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/pure/attach_protocol.h"
#include "platform/time/wait_set.h"

namespace attach_test {

// The server's clock in tests: milliseconds the test moves by hand.
inline long long gNow = 0;
inline long long TestClock() { return gNow; }

class RecordingWaitSet : public WaitSet {
 public:
  void Watch(int fd) override { watched.insert(fd); }
  void Unwatch(int fd) override { watched.erase(fd); }
  std::set<int> watched;
};

// Connects to a socket path; -1 and errno on failure.
inline int ConnectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// A socket file at path that nobody listens on, as a killed door leaves.
inline void LeaveStaleSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  close(fd);
}

// The viewer's end of a connection, reading what has arrived without waiting.
class TestViewer {
 public:
  explicit TestViewer(int fd) : fd_(fd) {}
  ~TestViewer() { Close(); }
  TestViewer(const TestViewer&) = delete;
  TestViewer& operator=(const TestViewer&) = delete;

  bool connected() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  void Send(const std::string& bytes) { (void)send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  void SendKeys(const std::string& keys) { Send(attach::EncodeFrame(attach::FrameType::Keys, keys)); }

  // The frames that have arrived; sets `ended` once the door closed its end.
  std::vector<attach::Frame> Frames() {
    char buffer[65536];
    for (;;) {
      const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) {
        reader_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
        continue;
      }
      if (got == 0) ended = true;
      break;
    }
    std::vector<attach::Frame> frames;
    while (std::optional<attach::Frame> frame = reader_.Next()) frames.push_back(*frame);
    return frames;
  }

  int fd() const { return fd_; }
  bool ended = false;

 private:
  int fd_;
  attach::FrameReader reader_;
};

}  // namespace attach_test
