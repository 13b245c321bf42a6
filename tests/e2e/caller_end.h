// The caller's end of a call of the built door in the end-to-end tests: the
// line (a socket spoken to in telnet, or pipes or a pseudo-terminal carrying
// raw bytes), what the door sends read as it arrives, the door's standard
// error, and its exit. Subclasses start the door and decide what a screen
// makes of the bytes.
#pragma once

#include <libtelnet.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace e2e {

// What the caller's telnet client agrees to: binary both ways, and the
// door's echo and suppress-go-ahead.
inline constexpr telnet_telopt_t kCallerTelopts[] = {
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

// Writes what the descriptor takes; a socket whose door has gone takes
// nothing more (and raises no SIGPIPE).
inline void WriteAllTo(int fd, std::string_view bytes) {
  while (fd >= 0 && !bytes.empty()) {
    ssize_t put = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (put < 0 && errno == ENOTSOCK) put = write(fd, bytes.data(), bytes.size());
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

class CallerEnd {
 public:
  virtual ~CallerEnd() {
    if (pid_ > 0 && !finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (telnet_ != nullptr) telnet_free(telnet_);
    for (int fd : {fd_, writeFd_, errFd_})
      if (fd >= 0) close(fd);
  }
  CallerEnd(const CallerEnd&) = delete;
  CallerEnd& operator=(const CallerEnd&) = delete;

  // Reads the door's output until the condition holds; false when the door
  // ends or `seconds` pass first.
  bool WaitUntil(const std::function<bool()>& condition, int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return condition();
    }
    return true;
  }

  void Send(std::string_view keys) {
    if (telnet_ != nullptr) {
      telnet_send(telnet_, keys.data(), keys.size());
    } else {
      WriteAllTo(writeFd_ >= 0 ? writeFd_ : fd_, keys);  // a raw socket is written where it is read
    }
  }

  // Reads to the end of the door's output and waits for it to exit, the
  // line still open (closing it would be a hang-up); the exit code, or
  // 128 + the signal, or -1 after 30 seconds (killed).
  int Finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && ReadSome(1000)) {
    }
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        finished_ = true;
        return -1;
      }
      ReadSome(50);
    }
    finished_ = true;
    char buffer[4096];
    for (ssize_t got; (got = read(errFd_, buffer, sizeof buffer)) > 0;)
      standardError_.append(buffer, static_cast<std::size_t>(got));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& StandardError() const { return standardError_; }
  // The caller hangs up: their end of the line is closed.
  void HangUp() {
    for (int* fd : {&fd_, &writeFd_}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
    eof_ = true;
  }
  // Everything the door sent, as it came off the line (telnet taken out).
  const std::string& Received() const { return received_; }

 protected:
  CallerEnd() = default;

  // The caller's end of a socket pair, spoken to in telnet unless the line
  // is raw; the door's end is returned.
  int OpenSocketLine(bool telnet = true) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return -1;
    TakeSocket(pair[0], telnet);
    return pair[1];
  }
  // A connected socket as the caller's end.
  void TakeSocket(int fd, bool telnet) {
    fd_ = fd;
    if (telnet) telnet_ = telnet_init(kCallerTelopts, &CallerEnd::OnTelnet, 0, this);
  }
  // Pipes both ways; the door's output end is returned and its input end
  // left in stdinOfDoor_.
  int OpenPipeLine() {
    int toDoor[2], fromDoor[2];
    if (pipe(toDoor) != 0 || pipe(fromDoor) != 0) return -1;
    fd_ = fromDoor[0];
    writeFd_ = toDoor[1];
    stdinOfDoor_ = toDoor[0];
    return fromDoor[1];
  }
  // The door's standard error comes back through a pipe; its write end is
  // returned for the child.
  int OpenErrorPipe() {
    int errPipe[2];
    if (pipe(errPipe) != 0) return -1;
    errFd_ = errPipe[0];
    return errPipe[1];
  }
  // What the door sent, telnet commands taken out.
  virtual void Show(std::string_view bytes) = 0;

  pid_t pid_ = -1;
  int fd_ = -1, writeFd_ = -1, errFd_ = -1, stdinOfDoor_ = -1;

 private:
  static void OnTelnet(telnet_t*, telnet_event_t* event, void* user) {
    auto* self = static_cast<CallerEnd*>(user);
    if (event->type == TELNET_EV_DATA) self->Arrived({event->data.buffer, event->data.size});
    if (event->type == TELNET_EV_SEND) WriteAllTo(self->fd_, {event->data.buffer, event->data.size});
  }
  void Arrived(std::string_view bytes) {
    received_ += bytes;
    Show(bytes);
  }
  // One read within the time; false at the end of the door's output.
  bool ReadSome(int timeoutMs) {
    if (eof_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) {
      eof_ = true;
      return false;
    }
    if (telnet_ != nullptr) {
      telnet_recv(telnet_, buffer, static_cast<std::size_t>(got));
    } else {
      Arrived({buffer, static_cast<std::size_t>(got)});
    }
    return true;
  }

  telnet_t* telnet_ = nullptr;
  std::string received_;
  std::string standardError_;
  bool eof_ = false;
  bool finished_ = false;
};

}  // namespace e2e
