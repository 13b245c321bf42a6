// The floor under doorhost_load's listing figure: processes that make only
// the system calls of one marquee step (one ppoll on three descriptors until
// the next step, then one 47-byte send on a TCP loopback connection whose far
// end is read), measured in the same window as the doors, so the doors'
// figure stands beside what the kernel alone costs on this machine.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class PlainMarqueeSteps {
 public:
  // The door's step: a 100 ms pause is two timer ticks of 65536/1193182 s.
  static constexpr std::chrono::nanoseconds kStep{2LL * 65536 * 1000000000 / 1193182};

  explicit PlainMarqueeSteps(int count) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 512) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      close(listener);
      return;
    }
    for (int n = 0; n < count; ++n) {
      const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(caller);
        break;
      }
      const int line = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      const pid_t pid = fork();
      if (pid == 0) Step(line);
      close(line);
      if (pid < 0) {
        close(caller);
        break;
      }
      pids_.push_back(pid);
      callers_.push_back(caller);
    }
    close(listener);
    reader_ = std::thread([this] { ReadAll(); });
  }

  ~PlainMarqueeSteps() {
    for (pid_t pid : pids_) kill(pid, SIGKILL);
    for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    for (int fd : callers_) close(fd);
  }
  PlainMarqueeSteps(const PlainMarqueeSteps&) = delete;
  PlainMarqueeSteps& operator=(const PlainMarqueeSteps&) = delete;

  const std::vector<pid_t>& pids() const { return pids_; }

 private:
  // The child: the door's wait has the signal pipe, the caller's line and
  // the viewer's listening socket; here a pipe and a listening socket that
  // never move stand in for the two that stay quiet.
  [[noreturn]] static void Step(int line) {
    int quiet[2];
    if (pipe(quiet) != 0) _exit(1);
    const int viewer = socket(AF_INET, SOCK_STREAM, 0);
    if (listen(viewer, 1) != 0) _exit(1);
    const std::string step = "\x1b[42D" + std::string(42, 'm');
    auto next = std::chrono::steady_clock::now();
    for (;;) {
      next += kStep;
      pollfd fds[3] = {{quiet[0], POLLIN, 0}, {line, POLLIN, 0}, {viewer, POLLIN, 0}};
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(next - std::chrono::steady_clock::now());
      const long long ns = left.count() > 0 ? left.count() : 0;
      const timespec timeout{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
      ppoll(fds, 3, &timeout, nullptr);
      if (send(line, step.data(), step.size(), MSG_DONTWAIT | MSG_NOSIGNAL) < 0) _exit(0);
    }
  }

  void ReadAll() {
    std::vector<pollfd> fds;
    for (int fd : callers_) fds.push_back({fd, POLLIN, 0});
    std::vector<char> buffer(65536);
    while (!stop_) {
      if (poll(fds.data(), fds.size(), 100) <= 0) continue;
      for (pollfd& p : fds) {
        if (p.revents & POLLIN) (void)!read(p.fd, buffer.data(), buffer.size());
      }
    }
  }

  std::vector<pid_t> pids_;
  std::vector<int> callers_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

}  // namespace bench
