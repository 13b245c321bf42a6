// SerialLink: a terminal device as the caller's line, through the modem-control
// ioctls for carrier, DTR and break.
#include "platform/line/link_serial.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/line/line_holders.h"
#include "platform/process/process.h"

namespace {
// FOSSIL ports 0..254 are COM1..COM255; 255 means no port and is never opened.
constexpr std::uint16_t kHighestPort = 254;
}  // namespace

SerialLink::SerialLink(WaitSet& waitSet, Process& process) : StreamLink(waitSet, process), process_(process) {}

SerialLink::~SerialLink() { CloseDevice(Closing::LettingGo); }

std::string SerialLink::DevicePath(std::uint16_t fossilPort, Process& process) {
  if (fossilPort > kHighestPort) return {};
  int com = fossilPort + 1;
  if (auto named = process.GetEnv("RA_COM" + std::to_string(com)); named && !named->empty()) return *named;
  return "/dev/ttyS" + std::to_string(fossilPort);
}

bool SerialLink::Init(std::uint16_t fossilPort) {
  if (fd_ >= 0) return true;
  std::string path = DevicePath(fossilPort, process_);
  if (path.empty()) return false;
  int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  // Only a terminal line can carry a caller; a file named by mistake would
  // look like a call that ends at once.
  if (!isatty(fd)) {
    close(fd);
    return false;
  }
  fd_ = fd;
  int bits = 0;
  hasModemLines_ = ioctl(fd_, TIOCMGET, &bits) == 0;
  mode_.Apply(fd_, LineMode::OnLastClose::KeepLineUp);
  ClearHangUp();
  Attach(fd_, fd_);
  return true;
}

void SerialLink::Deinit() {
  Flush();
  CloseDevice(Closing::LettingGo);
}

void SerialLink::CloseDevice(Closing closing) {
  if (fd_ < 0) return;
  Detach();
  if (closing == Closing::HangingUp || LineOpenElsewhere(fd_))
    mode_.Restore();
  else
    mode_.RestoreKeepingLineUp();
  close(fd_);
  fd_ = -1;
}

void SerialLink::SetBreak(bool on) {
  if (fd_ >= 0) ioctl(fd_, on ? TIOCSBRK : TIOCCBRK);
}

void SerialLink::SetDtr(bool raise) {
  if (fd_ < 0) return;
  if (hasModemLines_) {
    int dtr = TIOCM_DTR;
    ioctl(fd_, raise ? TIOCMBIS : TIOCMBIC, &dtr);
    return;
  }
  if (!raise) {
    FlushWhatFits();
    MarkHungUp();
    CloseDevice(Closing::HangingUp);
  }
}

std::optional<bool> SerialLink::ModemCarrier() {
  if (!hasModemLines_ || fd_ < 0) return std::nullopt;
  int bits = 0;
  if (ioctl(fd_, TIOCMGET, &bits) != 0) return std::nullopt;
  return (bits & TIOCM_CD) != 0;
}

std::size_t SerialLink::KernelOutputQueued() {
  int queued = 0;
  if (fd_ < 0 || ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
}

void SerialLink::PurgeKernelOutput() {
  if (fd_ >= 0) tcflush(fd_, TCOFLUSH);
}

// The device was opened non-blocking: a read with nothing there says so.
long SerialLink::ReadSome(std::uint8_t* data, std::size_t count) { return read(fd_, data, count); }
