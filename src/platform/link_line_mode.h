// LineMode: the terminal settings a door needs on the caller's line. The BBS
// chose speed, word format and flow control, and those stay as they are; but
// a line left in canonical mode would hand the door whole lines, echo what the
// caller types and turn control keys into signals, so the local line
// discipline is switched off for the door's stay and put back afterwards.
#pragma once

#include <termios.h>

class LineMode {
 public:
  ~LineMode() { Restore(); }
  // False when fd is not a terminal (nothing is changed then).
  bool Apply(int fd);
  void Restore();

 private:
  int fd_ = -1;
  termios saved_{};
};
