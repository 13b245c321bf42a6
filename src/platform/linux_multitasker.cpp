// LinuxMultitasker: the idle wait on the watched descriptors and the
// signal self-pipe.
#include "platform/linux_multitasker.h"

#include <poll.h>

#include <cerrno>
#include <vector>

#include "platform/linux_clock.h"
#include "platform/signal_watch.h"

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
    foundQuiet_.erase(fd);
  }
}

bool LinuxMultitasker::TakeWoken(int fd) { return woken_.erase(fd) != 0; }

bool LinuxMultitasker::TakeFoundQuiet(int fd) { return foundQuiet_.erase(fd) != 0; }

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
  // What an earlier wait found no longer says anything once this one has slept.
  foundQuiet_.clear();
  // Interrupted, the wait learnt nothing about the descriptors. A handler
  // that ran during the wait has also written to the self-pipe: take that
  // byte too, or the next wait would end at once for nothing.
  if (ready < 0) {
    if (errno != EINTR) return Wake::TimedOut;
    signal_watch::DrainWake();
    return Wake::Signal;
  }
  bool readable = false;
  for (std::size_t i = 1; i < fds.size(); ++i) {
    const short events = fds[i].revents;
    if (events & POLLNVAL) {
      watched_.erase(fds[i].fd);
      writable_.erase(fds[i].fd);
      continue;
    }
    if (events != 0) readable = true;
    if (events & (POLLIN | POLLHUP | POLLERR)) {
      woken_.insert(fds[i].fd);
    } else if (watched_.count(fds[i].fd) != 0) {
      foundQuiet_.insert(fds[i].fd);
    }
  }
  if (fds.front().revents != 0) {
    signal_watch::DrainWake();
    return Wake::Signal;
  }
  return readable ? Wake::Readable : Wake::TimedOut;
}
