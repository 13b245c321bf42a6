// The exit and fatal-signal removal of the attach socket: plain data, so the
// handler needs neither locks nor allocation.
#include "platform/viewer/attach_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/viewer/attach_listener.h"

namespace attach {

namespace {

struct CleanupRecord {
  volatile sig_atomic_t armed = 0;
  pid_t owner = 0;
  dev_t device = 0;
  ino_t inode = 0;
  char path[128] = {};
};
CleanupRecord gCleanup;

void RemoveNow() {
  if (!gCleanup.armed || getpid() != gCleanup.owner) return;
  gCleanup.armed = 0;
  RemoveOwnSocket(gCleanup.path, gCleanup.device, gCleanup.inode);
}

void RemoveOnSignal(int signalNumber) {
  RemoveNow();
  // Installed with SA_RESETHAND: the signal now does what it would have done.
  raise(signalNumber);
}

void InstallOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(RemoveNow);
  // The door normally handles SIGTERM, SIGINT and SIGHUP itself and ends in
  // order, through the destructors; any of these still at its default ends
  // the process at once, so the socket goes here.
  for (int signalNumber : {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGHUP, SIGINT}) {
    struct sigaction current{};
    if (sigaction(signalNumber, nullptr, &current) != 0) continue;
    // A handler someone else installed (the door's, a sanitizer's) is theirs.
    if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO)) continue;
    struct sigaction remove{};
    remove.sa_handler = RemoveOnSignal;
    sigemptyset(&remove.sa_mask);
    remove.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(signalNumber, &remove, nullptr);
  }
}

}  // namespace

void RemoveSocketOnExit(const std::string& path, dev_t device, ino_t inode) {
  if (path.size() >= sizeof gCleanup.path) return;
  gCleanup.armed = 0;
  std::memcpy(gCleanup.path, path.c_str(), path.size() + 1);
  gCleanup.device = device;
  gCleanup.inode = inode;
  gCleanup.owner = getpid();
  gCleanup.armed = 1;
  InstallOnce();
}

void ForgetSocketOnExit() { gCleanup.armed = 0; }

}  // namespace attach
