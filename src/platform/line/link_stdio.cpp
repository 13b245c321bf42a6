// StdioLink: standard input and output as the caller's line.
#include "platform/line/link_stdio.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
bool OpenFor(int fd, int wanted) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  int access = flags & O_ACCMODE;
  return access == O_RDWR || access == wanted;
}
}  // namespace

StdioLink::StdioLink(int inFd, int outFd, WaitSet& waitSet, Process& process)
    : StreamLink(waitSet, process), inFd_(inFd), outFd_(outFd) {}

StdioLink::~StdioLink() { Deinit(); }

bool StdioLink::Init(std::uint16_t) {
  if (!OpenFor(inFd_, O_RDONLY) || !OpenFor(outFd_, O_WRONLY)) return false;
  // Someone trying the door in a terminal is the caller: keys must arrive
  // one by one and unechoed, as they would over a modem.
  mode_.Apply(inFd_);
  outIsTerminal_ = isatty(outFd_) == 1;
  if (savedOutFlags_ < 0) {
    savedOutFlags_ = fcntl(outFd_, F_GETFL);
    fcntl(outFd_, F_SETFL, savedOutFlags_ | O_NONBLOCK);
  }
  Attach(inFd_, outFd_);
  return true;
}

void StdioLink::Deinit() {
  Flush();
  Detach();
  mode_.Restore();
  if (savedOutFlags_ >= 0) fcntl(outFd_, F_SETFL, savedOutFlags_);
  savedOutFlags_ = -1;
}

void StdioLink::SetDtr(bool raise) {
  if (raise || HungUp() || !Attached()) return;
  FlushWhatFits();
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, outFd_);
    close(null);
  } else {
    close(outFd_);
  }
  MarkHungUp();
}

std::size_t StdioLink::KernelOutputQueued() {
  // Only a terminal has an output queue of its own; bytes written to a pipe
  // or a file are already the reader's.
  int queued = 0;
  if (!outIsTerminal_ || ioctl(outFd_, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
}
