// LinuxMultitasker: no multitasker to tell about idle time; giving up the time
// slice sleeps in one ppoll(2) until a watched descriptor is readable, a
// signal arrives or the door's next deadline is due, so an idle door uses no
// CPU and wakes only when there is something to do.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <set>

#include "platform/time/multitasker.h"
#include "platform/time/wait_set.h"

class LinuxClock;

class LinuxMultitasker : public Multitasker, public WaitSet {
 public:
  enum class Wake { Readable, Signal, TimedOut };

  explicit LinuxMultitasker(LinuxClock& clock) : clock_(clock) {}

  bool Present() const override { return false; }
  void GiveTimeSlice() override;
  void IdleFor(std::chrono::nanoseconds longest) override;

  // A descriptor watched twice (the same terminal for two users, say) stays
  // watched until it has been unwatched twice.
  void Watch(int fd) override;
  void Unwatch(int fd) override;
  void WatchWritable(int fd, bool on) override;
  bool TakeWoken(int fd) override;

  // Runs before every wait: what the door has only queued while it kept
  // busy (output for the caller, cells for the sysop's screen) goes out
  // first, so none of it waits for the door to wake.
  void BeforeEachWait(std::function<void()> putOut) { beforeWait_ = std::move(putOut); }

  // One wait of at most `timeout` (kNoDeadline: no limit): why it ended. A descriptor found closed
  // is dropped from the set, so it cannot wake every wait.
  Wake WaitOnce(std::chrono::nanoseconds timeout);

 private:
  LinuxClock& clock_;
  std::function<void()> beforeWait_;
  std::map<int, int> watched_;  // descriptor -> times watched
  std::set<int> writable_;      // also woken by room for output
  std::set<int> woken_;         // found ready by a wait, not yet asked about
};
