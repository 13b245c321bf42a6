// Signal handlers that only set flags and poke the self-pipe: nothing else
// is safe to do inside a handler.
#include "platform/process/signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace signal_watch {
namespace {

volatile std::sig_atomic_t terminationRequested = 0;
volatile std::sig_atomic_t hangUpSignalled = 0;
int wakePipe[2] = {-1, -1};
bool installed = false;

void Wake() {
  const int savedErrno = errno;  // the interrupted code may be about to read errno
  const char byte = 1;
  // A full pipe already holds a wake-up; losing this byte loses nothing.
  (void)!::write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

void OnTerminate(int) {
  terminationRequested = 1;
  Wake();
}

void OnHangUp(int) {
  hangUpSignalled = 1;
  Wake();
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Restarted calls keep ordinary reads and writes free of EINTR; poll() and
  // nanosleep() still return early, which is all the door waits in.
  action.sa_flags = SA_RESTART;
  ::sigaction(signal, &action, nullptr);
}

}  // namespace

void Install() {
  if (installed) return;
  if (::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) wakePipe[0] = wakePipe[1] = -1;
  Handle(SIGTERM, OnTerminate);
  Handle(SIGINT, OnTerminate);
  Handle(SIGHUP, OnHangUp);
  Handle(SIGPIPE, SIG_IGN);
  // A file-size limit (ulimit -f in a BBS's start script) must show as a
  // failed write, a run-time error that still writes the record back, not
  // kill the door.
  Handle(SIGXFSZ, SIG_IGN);
  installed = true;
}

bool TerminationRequested() { return terminationRequested != 0; }
bool HangUpSignalled() { return hangUpSignalled != 0; }
int WakeFd() { return wakePipe[0]; }

void DrainWake() {
  if (wakePipe[0] < 0) return;
  char buffer[64];
  while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

void IgnoreInterrupts(bool ignore) {
  if (!installed) return;
  Handle(SIGINT, ignore ? SIG_IGN : OnTerminate);
}

}  // namespace signal_watch
