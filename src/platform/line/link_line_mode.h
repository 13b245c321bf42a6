// LineMode: the terminal settings a door needs on the caller's line. The BBS
// chose speed, word format and flow control, and those stay as they are; but
// a line left in canonical mode would hand the door whole lines, echo what the
// caller types and turn control keys into signals, so the local line
// discipline is switched off for the door's stay and put back afterwards.
// A modem line's HUPCL can be cleared too, so that only a hang-up the door
// means lowers DTR.
#pragma once

#include <termios.h>

class LineMode {
 public:
  enum class OnLastClose { AsSet, KeepLineUp };

  ~LineMode() { Restore(); }
  // False when fd is not a terminal (nothing is changed then). KeepLineUp
  // also clears HUPCL for the door's stay.
  bool Apply(int fd, OnLastClose onLastClose = OnLastClose::AsSet);
  // Puts back the settings the line had before Apply.
  void Restore();
  // The same, but HUPCL stays clear: for a descriptor about to be closed
  // as the line's last, whose close would otherwise hang it up.
  void RestoreKeepingLineUp();

 private:
  int fd_ = -1;
  termios saved_{};
};
