// VirtualMultitasker: the idle release for tests: returns at once, counts its
// calls and, when given a clock, moves it on one tick per call, so a waiting
// loop under test (a key wait, a delay) makes progress without sleeping.
#pragma once

#include <functional>
#include <map>

#include "platform/time/multitasker.h"
#include "platform/time/wait_set.h"

class VirtualClock;

class VirtualMultitasker : public Multitasker, public WaitSet {
 public:
  explicit VirtualMultitasker(VirtualClock* advances = nullptr) : clock_(advances) {}

  bool WantsIdleTime() const override { return false; }
  void WaitUntilNextTick() override;
  // Counted as a time slice; the longest sleep asked for is noted, and the
  // clock moves on one tick as for any slice.
  void IdleFor(std::chrono::nanoseconds longest) override;
  void Watch(int fd) override { ++watched_[fd]; }
  void Unwatch(int fd) override;

  // Runs at every time slice, after the clock has moved: what another
  // process would do while the door sleeps.
  void SetIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }
  // nullptr stops the clock moving with the calls.
  void SetAdvancedClock(VirtualClock* clock) { clock_ = clock; }
  unsigned calls() const { return calls_; }
  // What the last IdleFor was told it may sleep; kNoDeadline before any.
  std::chrono::nanoseconds lastLongest() const { return lastLongest_; }
  bool Watching(int fd) const { return watched_.count(fd) != 0; }

 private:
  VirtualClock* clock_;
  unsigned calls_ = 0;
  std::chrono::nanoseconds lastLongest_ = kNoDeadline;
  std::map<int, int> watched_;
  std::function<void()> idleHook_;
};
