// StdioLink: standard input and output as the caller's line.
#include "platform/line/link_stdio.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace {
bool OpenFor(int fd, int wanted) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  int access = flags & O_ACCMODE;
  return access == O_RDWR || access == wanted;
}

bool IsPipeOrSocket(int fd) {
  struct stat info{};
  return fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}
}  // namespace

StdioLink::StdioLink(int inFd, int outFd, WaitSet& waitSet, Process& process)
    : StreamLink(waitSet, process), inFd_(inFd), outFd_(outFd) {}

StdioLink::~StdioLink() { Deinit(); }

bool StdioLink::Init(std::uint16_t) {
  if (!OpenFor(inFd_, O_RDONLY) || !OpenFor(outFd_, O_WRONLY)) return false;
  // Someone trying the door in a terminal, or a BBS that runs it on one, is
  // the caller: keys must arrive one by one, unechoed and whole (all eight
  // bits, Ctrl-S and Ctrl-Q among them), as they would over a modem.
  mode_.Apply(inFd_, LineMode::OnLastClose::AsSet, LineMode::Keep::Nothing);
  outIsTerminal_ = isatty(outFd_) == 1;
  inReadsWithoutWaiting_ = IsPipeOrSocket(inFd_);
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

// The input is shared with the BBS and may block, so its mode is left alone;
// a pipe or a socket takes the wish not to block with the read itself, which
// saves asking first whether anything is there.
long StdioLink::ReadSome(std::uint8_t* data, std::size_t count) {
  if (inReadsWithoutWaiting_) {
    iovec chunk{data, count};
    const long got = preadv2(inFd_, &chunk, 1, -1, RWF_NOWAIT);
    if (got >= 0 || (errno != EOPNOTSUPP && errno != EINVAL)) return got;
    // A kernel whose pipes cannot be read so: look first, as on a terminal.
    inReadsWithoutWaiting_ = false;
  }
  return StreamLink::ReadSome(data, count);
}
