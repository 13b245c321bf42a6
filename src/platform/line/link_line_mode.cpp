// LineMode: raw input and output on a terminal line, the BBS's word format
// and flow control kept where the line is a modem's.
#include "platform/line/link_line_mode.h"

#include <unistd.h>

namespace {
// Only the line discipline's own processing: not CSIZE, PARENB, CSTOPB, the
// speed, CRTSCTS or IXON/IXOFF, which belong to the BBS.
constexpr tcflag_t kLocalProcessing = ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN;
constexpr tcflag_t kInputTranslation = ICRNL | INLCR | IGNCR;
// Everything else a terminal may do to the bytes coming in: strip the eighth
// bit, take Ctrl-S/Ctrl-Q (or any key) as flow control, mark or check parity,
// turn a break into a signal, fold capitals.
constexpr tcflag_t kInputProcessing = ISTRIP | IXON | IXANY | IXOFF | PARMRK | INPCK | BRKINT
#ifdef IUCLC
                                      | IUCLC
#endif
    ;

// As cfmakeraw, but a break the terminal was told to ignore stays ignored
// rather than becoming a NUL key.
void MakeWhollyRaw(termios& mode) {
  mode.c_iflag &= ~kInputProcessing;
  mode.c_cflag &= ~(CSIZE | PARENB);
  mode.c_cflag |= CS8;
}

bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag && a.c_cflag == b.c_cflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}
}  // namespace

bool LineMode::Apply(int fd, OnLastClose onLastClose, Keep keep) {
  Restore();
  termios current{};
  if (tcgetattr(fd, &current) != 0) return false;
  termios raw = current;
  raw.c_lflag &= ~kLocalProcessing;
  raw.c_iflag &= ~kInputTranslation;
  raw.c_oflag &= ~OPOST;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (keep == Keep::Nothing) MakeWhollyRaw(raw);
  if (onLastClose == OnLastClose::KeepLineUp) raw.c_cflag &= ~HUPCL;
  if (SameMode(raw, current)) return true;
  if (tcsetattr(fd, TCSANOW, &raw) != 0) return true;  // keep going on what the BBS set
  fd_ = fd;
  saved_ = current;
  return true;
}

void LineMode::Restore() {
  if (fd_ < 0) return;
  tcsetattr(fd_, TCSANOW, &saved_);
  fd_ = -1;
}

void LineMode::RestoreKeepingLineUp() {
  saved_.c_cflag &= ~HUPCL;
  Restore();
}
