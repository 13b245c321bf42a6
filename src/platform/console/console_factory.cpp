// MakeLocalConsole: the sysop's terminal when the door has one that is not the
// caller's line, headless otherwise.
#include "platform/console/console_factory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/console/tty_terminal.h"
#include "platform/pure/pc_console.h"
#include "platform/time/coarse_clock.h"
#include "platform/viewer/attach_terminal.h"

namespace {

// Drawing goes to the terminal that standard input reads, opened again for
// writing, so a standard output redirected to a file or the BBS does not get
// the screen. The descriptor is the console's own, so it can be non-blocking
// without changing the BBS's standard input: a sysop terminal that stops
// reading then costs the door a short wait, never the call.
int OpenOutputFor(int inputFd) {
  const char* name = ttyname(inputFd);
  return name ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK) : -1;
}

// COM1 to COM8 as the serial back end finds them: RA_COM<n> or /dev/ttyS<n-1>.
constexpr int kComPorts = 8;

bool SameDevice(const struct stat& device, const char* path) {
  struct stat other{};
  return path && stat(path, &other) == 0 && S_ISCHR(other.st_mode) && other.st_rdev == device.st_rdev;
}

// A BBS on a serial line may start the door with that line on standard
// input; its bytes are the caller's, never the sysop's keys.
bool IsASerialLine(int fd) {
  struct stat device{};
  if (fstat(fd, &device) != 0 || !S_ISCHR(device.st_mode)) return false;
  for (int port = 1; port <= kComPorts; ++port) {
    if (SameDevice(device, std::getenv(("RA_COM" + std::to_string(port)).c_str()))) return true;
    if (SameDevice(device, ("/dev/ttyS" + std::to_string(port - 1)).c_str())) return true;
  }
  return false;
}

std::unique_ptr<ConsoleTerminal> OpenTerminal(const LineOptions& options, WaitSet& waitSet) {
  // With the caller on standard input and output, or with a standard input
  // that is a file, a pipe or /dev/null, there is no sysop keyboard: reading
  // it would give the door keys nobody typed. A BBS may run the door on a
  // terminal nobody watches: --headless says so.
  if (options.headless || options.kind == LineKind::Stdio || !isatty(STDIN_FILENO) || IsASerialLine(STDIN_FILENO))
    return MakeHeadlessTerminal(waitSet);
  const int outputFd = OpenOutputFor(STDIN_FILENO);
  const char* term = std::getenv("TERM");
  auto terminal = TtyTerminal::Open(STDIN_FILENO, outputFd >= 0 ? outputFd : STDIN_FILENO, outputFd >= 0,
                                    term && *term ? term : "xterm", STDERR_FILENO);
  if (!terminal) {
    if (outputFd >= 0) close(outputFd);
    return MakeHeadlessTerminal(waitSet);
  }
  RestoreLocalTerminalOnExit();
  waitSet.Watch(STDIN_FILENO);
  terminal->ReadWhenWaitSaysSo(waitSet);
  return terminal;
}

}  // namespace

std::unique_ptr<Console> MakeLocalConsole(const LineOptions& options, WaitSet& waitSet) {
  // The coarse clock: a few milliseconds fine and several times cheaper to
  // read than the exact one, since the console asks at every poll.
  return std::make_unique<PcConsole>(OpenTerminal(options, waitSet), coarse_clock::Now);
}
