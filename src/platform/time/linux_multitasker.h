// LinuxMultitasker: no multitasker to tell about idle time; giving up the time
// slice sleeps in one ppoll(2) until a watched descriptor is readable, a
// signal arrives or the door's next deadline is due, so an idle door uses no
// CPU and wakes only when there is something to do.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include <poll.h>

#include "platform/time/multitasker.h"
#include "platform/time/wait_set.h"

class LinuxClock;

class LinuxMultitasker : public Multitasker, public WaitSet {
 public:
  enum class Wake { Readable, Signal, TimedOut };

  explicit LinuxMultitasker(LinuxClock& clock) : clock_(clock) {}

  bool WantsIdleTime() const override { return false; }
  void WaitUntilNextTick() override;
  void IdleFor(std::chrono::nanoseconds longest) override;

  // A descriptor watched twice (the same terminal for two users, say) stays
  // watched until it has been unwatched twice.
  void Watch(int fd) override;
  void Unwatch(int fd) override;
  void WatchWritable(int fd, bool on) override;
  void LookAgainWithin(std::chrono::nanoseconds within) override;
  bool TakeWoken(int fd) override;
  bool TakeFoundQuiet(int fd) override;
  Answers TakeAnswers(int fd) override;

  // Runs before every wait: what the door has only queued while it kept
  // busy (output for the caller, cells for the sysop's screen) goes out
  // first, so none of it waits for the door to wake.
  void BeforeEachWait(std::function<void()> putOut) { beforeWait_ = std::move(putOut); }

  // One wait of at most `timeout` (kNoDeadline: no limit): why it ended. A descriptor found closed
  // is dropped from the set, so it cannot wake every wait.
  Wake WaitOnce(std::chrono::nanoseconds timeout);

 private:
  // What the wait knows of one descriptor. A handful at most (the line, the
  // keyboard, the viewer's sockets), so a flat table that each wait walks,
  // with nothing allocated per wait.
  struct Descriptor {
    int fd;
    int watchCount = 0;       // woken by input while above 0
    bool writable = false;    // also woken by room for output
    bool woken = false;       // found ready by a wait, not yet asked about
    bool foundQuiet = false;  // watched by the last wait and not ready at its end, not yet asked about
  };
  Descriptor* Find(int fd);
  Descriptor& FindOrAdd(int fd);
  // Drops an entry that is neither watched for input nor for room.
  void DropIfUnused(int fd);

  LinuxClock& clock_;
  std::function<void()> beforeWait_;
  std::chrono::nanoseconds lookAgainWithin_ = kNoDeadline;  // for the next wait only
  std::vector<Descriptor> descriptors_;
  std::vector<pollfd> polled_;  // kept between waits for its storage
};
