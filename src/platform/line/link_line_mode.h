// LineMode: the terminal settings a door needs on the caller's line. The BBS
// chose speed, word format and flow control, and those stay as they are; but
// a line left in canonical mode would hand the door whole lines, echo what the
// caller types and turn control keys into signals, so the local line
// discipline is switched off for the door's stay and put back afterwards.
// A modem line's HUPCL can be cleared too, so that only a hang-up the door
// means lowers DTR. A terminal line (the caller on standard input that is a
// terminal) has no word format of the BBS's to keep: its stripping, flow
// control and parity would eat the caller's eighth bits and Ctrl-S/Ctrl-Q,
// so there the whole mode is raw, 8 bits without parity.
#pragma once

#include <termios.h>

class LineMode {
 public:
  enum class OnLastClose { AsSet, KeepLineUp };
  enum class Keep { WordFormat, Nothing };

  ~LineMode() { Restore(); }
  // False when fd is not a terminal (nothing is changed then). KeepLineUp
  // also clears HUPCL for the door's stay; Keep::Nothing makes the line raw
  // in every flag, not only its line discipline.
  bool Apply(int fd, OnLastClose onLastClose = OnLastClose::AsSet, Keep keep = Keep::WordFormat);
  // Puts back the settings the line had before Apply.
  void Restore();
  // The same, but HUPCL stays clear: for a descriptor about to be closed
  // as the line's last, whose close would otherwise hang it up.
  void RestoreKeepingLineUp();

 private:
  int fd_ = -1;
  termios saved_{};
};
