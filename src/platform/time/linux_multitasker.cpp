// LinuxMultitasker: the idle wait on the watched descriptors and the
// signal self-pipe.
#include "platform/time/linux_multitasker.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/process/signal_watch.h"
#include "platform/time/linux_clock.h"

void LinuxMultitasker::WaitUntilNextTick() { WaitOnce(clock_.UntilNextTick()); }

void LinuxMultitasker::IdleFor(std::chrono::nanoseconds longest) { WaitOnce(longest); }

LinuxMultitasker::Descriptor* LinuxMultitasker::Find(int fd) {
  for (Descriptor& d : descriptors_) {
    if (d.fd == fd) return &d;
  }
  return nullptr;
}

LinuxMultitasker::Descriptor& LinuxMultitasker::FindOrAdd(int fd) {
  if (Descriptor* d = Find(fd)) return *d;
  return descriptors_.emplace_back(Descriptor{fd});
}

void LinuxMultitasker::DropIfUnused(int fd) {
  std::erase_if(descriptors_, [fd](const Descriptor& d) { return d.fd == fd && d.watchCount == 0 && !d.writable; });
}

void LinuxMultitasker::Watch(int fd) {
  if (fd < 0) return;
  Descriptor& d = FindOrAdd(fd);
  ++d.watchCount;
  d.woken = true;
}

void LinuxMultitasker::Unwatch(int fd) {
  Descriptor* d = Find(fd);
  if (d == nullptr || d->watchCount == 0 || --d->watchCount > 0) return;
  d->woken = false;
  d->foundQuiet = false;
  DropIfUnused(fd);
}

bool LinuxMultitasker::TakeWoken(int fd) {
  Descriptor* d = Find(fd);
  return d != nullptr && std::exchange(d->woken, false);
}

bool LinuxMultitasker::TakeFoundQuiet(int fd) {
  Descriptor* d = Find(fd);
  return d != nullptr && std::exchange(d->foundQuiet, false);
}

LinuxMultitasker::Answers LinuxMultitasker::TakeAnswers(int fd) {
  Descriptor* d = Find(fd);
  if (d == nullptr) return {false, false};
  return {std::exchange(d->woken, false), std::exchange(d->foundQuiet, false)};
}

void LinuxMultitasker::WatchWritable(int fd, bool on) {
  if (fd < 0) return;
  if (on) {
    FindOrAdd(fd).writable = true;
  } else if (Descriptor* d = Find(fd)) {
    d->writable = false;
    DropIfUnused(fd);
  }
}

void LinuxMultitasker::LookAgainWithin(std::chrono::nanoseconds within) {
  lookAgainWithin_ = std::min(lookAgainWithin_, within);
}

LinuxMultitasker::Wake LinuxMultitasker::WaitOnce(std::chrono::nanoseconds timeout) {
  if (beforeWait_) beforeWait_();
  // A line whose last bytes are still in the kernel asked to be looked at by then.
  timeout = std::min(timeout, std::exchange(lookAgainWithin_, kNoDeadline));
  polled_.clear();
  polled_.push_back({signal_watch::WakeFd(), POLLIN, 0});  // a negative descriptor is skipped by poll
  for (const Descriptor& d : descriptors_) {
    const short events = static_cast<short>((d.watchCount > 0 ? POLLIN : 0) | (d.writable ? POLLOUT : 0));
    polled_.push_back({d.fd, events, 0});
  }

  if (timeout < std::chrono::nanoseconds(0)) timeout = std::chrono::nanoseconds(0);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  const timespec limit{static_cast<time_t>(seconds.count()), static_cast<long>((timeout - seconds).count())};
  const int ready = ::ppoll(polled_.data(), polled_.size(), timeout == kNoDeadline ? nullptr : &limit, nullptr);
  // What an earlier wait found no longer says anything once this one has slept.
  for (Descriptor& d : descriptors_) d.foundQuiet = false;
  // Interrupted, the wait learnt nothing about the descriptors. A handler
  // that ran during the wait has also written to the self-pipe: take that
  // byte too, or the next wait would end at once for nothing.
  if (ready < 0) {
    if (errno != EINTR) return Wake::TimedOut;
    signal_watch::DrainWake();
    return Wake::Signal;
  }
  bool readable = false;
  bool closedUnderUs = false;
  for (std::size_t i = 0; i < descriptors_.size(); ++i) {
    Descriptor& d = descriptors_[i];
    const short events = polled_[i + 1].revents;
    if (events & POLLNVAL) {
      d.watchCount = 0;
      d.writable = false;
      closedUnderUs = true;
      continue;
    }
    if (events != 0) readable = true;
    if (events & (POLLIN | POLLHUP | POLLERR)) {
      d.woken = true;
    } else if (d.watchCount > 0) {
      d.foundQuiet = true;
    }
  }
  // A descriptor closed without being unwatched must not count as input.
  if (closedUnderUs) {
    std::erase_if(descriptors_, [](const Descriptor& d) { return d.watchCount == 0 && !d.writable; });
  }
  if (polled_.front().revents != 0) {
    signal_watch::DrainWake();
    return Wake::Signal;
  }
  return readable ? Wake::Readable : Wake::TimedOut;
}
