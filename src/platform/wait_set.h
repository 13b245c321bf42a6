// WaitSet: the descriptors the door's idle wait sleeps on. The caller's line
// and the local keyboard register theirs, so an idle door wakes only when a
// byte or key may be waiting (or the next tick is due).
#pragma once

class WaitSet {
 public:
  virtual ~WaitSet() = default;
  virtual void Watch(int fd) = 0;
  virtual void Unwatch(int fd) = 0;
};
