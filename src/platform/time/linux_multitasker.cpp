// LinuxMultitasker: the idle wait on the watched descriptors and the
// signal self-pipe.
#include "platform/time/linux_multitasker.h"

#include <poll.h>

#include <cerrno>
#include <vector>

#include "platform/process/signal_watch.h"
#include "platform/time/linux_clock.h"

void LinuxMultitasker::GiveTimeSlice() { WaitOnce(clock_.UntilNextTick()); }

void LinuxMultitasker::IdleFor(std::chrono::nanoseconds longest) { WaitOnce(longest); }

void LinuxMultitasker::Watch(int fd) {
  if (fd < 0) return;
  ++watched_[fd];
  woken_.insert(fd);
}

void LinuxMultitasker::Unwatch(int fd) {
  auto found = watched_.find(fd);
  if (found != watched_.end() && --found->second <= 0) {
    watched_.erase(found);
    woken_.erase(fd);
  }
}

bool LinuxMultitasker::TakeWoken(int fd) { return woken_.erase(fd) != 0; }

void LinuxMultitasker::WatchWritable(int fd, bool on) {
  if (on && fd >= 0) {
    writable_.insert(fd);
  } else {
    writable_.erase(fd);
  }
}

LinuxMultitasker::Wake LinuxMultitasker::WaitOnce(std::chrono::nanoseconds timeout) {
  if (beforeWait_) beforeWait_();
  std::vector<pollfd> fds;
  fds.push_back({signal_watch::WakeFd(), POLLIN, 0});  // a negative descriptor is skipped by poll
  for (const auto& [fd, count] : watched_) {
    fds.push_back({fd, static_cast<short>(writable_.count(fd) != 0 ? POLLIN | POLLOUT : POLLIN), 0});
  }
  for (int fd : writable_) {
    if (watched_.count(fd) == 0) fds.push_back({fd, POLLOUT, 0});
  }

  if (timeout < std::chrono::nanoseconds(0)) timeout = std::chrono::nanoseconds(0);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const timespec limit{static_cast<time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
  const int ready = ::ppoll(fds.data(), fds.size(), timeout == kNoDeadline ? nullptr : &limit, nullptr);
  // A handler that ran during the wait has also written to the self-pipe:
  // take that byte too, or the next wait would end at once for nothing.
  if ((ready < 0 && errno == EINTR) || (ready > 0 && fds.front().revents != 0)) {
    signal_watch::DrainWake();
    return Wake::Signal;
  }
  if (ready <= 0) return Wake::TimedOut;
  bool readable = false;
  for (std::size_t i = 1; i < fds.size(); ++i) {
    if (fds[i].revents & POLLNVAL) {
      watched_.erase(fds[i].fd);
      writable_.erase(fds[i].fd);
    } else if (fds[i].revents != 0) {
      readable = true;
      if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) woken_.insert(fds[i].fd);
    }
  }
  return readable ? Wake::Readable : Wake::TimedOut;
}
