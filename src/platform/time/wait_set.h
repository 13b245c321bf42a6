// WaitSet: the descriptors the door's idle wait sleeps on. The caller's line
// and the local keyboard register theirs, so an idle door wakes only when a
// byte or key may be waiting (or the next tick is due).
#pragma once

#include <chrono>

class WaitSet {
 public:
  virtual ~WaitSet() = default;
  virtual void Watch(int fd) = 0;
  virtual void Unwatch(int fd) = 0;
  // Whether fd may have become readable since this was last asked: the wait
  // found it so (or was never asked about it since it was watched). Lets a
  // descriptor that is rarely busy (a viewer's listening socket) be looked
  // at only when the wait saw it move. One that cannot tell says yes.
  virtual bool TakeWoken(int fd) {
    (void)fd;
    return true;
  }
  // Whether the last wait watched fd and ended without finding it readable,
  // and this was not asked since: nothing had arrived by the time the door
  // woke, so the wait has looked at the descriptor and a read would only say
  // so again. One that cannot tell says no.
  virtual bool TakeFoundQuiet(int fd) {
    (void)fd;
    return false;
  }
  // Both answers above at once, as a line asks them at every poll.
  struct Answers {
    bool woken;
    bool foundQuiet;
  };
  virtual Answers TakeAnswers(int fd) {
    const bool woken = TakeWoken(fd);
    return {woken, TakeFoundQuiet(fd)};
  }
  // While on, the wait also ends when fd can take more output: for bytes
  // queued for a reader that was slow, which the door's next poll sends.
  virtual void WatchWritable(int fd, bool on) {
    (void)fd;
    (void)on;
  }
  // The next wait ends after `within` at the latest, once: for a line whose
  // last bytes are still in the kernel, which no descriptor event reports
  // leaving, so that a door waiting for them to go looks when they should
  // have gone rather than at the next tick.
  virtual void LookAgainWithin(std::chrono::nanoseconds within) { (void)within; }
};
