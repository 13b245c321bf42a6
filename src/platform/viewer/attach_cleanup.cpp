// The exit and fatal-signal removal of the attach socket: plain data, so the
// handler needs neither locks nor allocation.
#include "platform/viewer/attach_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/process/exit_cleanup.h"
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

}  // namespace

void RemoveSocketOnExit(const std::string& path, dev_t device, ino_t inode) {
  if (path.size() >= sizeof gCleanup.path) return;
  gCleanup.armed = 0;
  std::memcpy(gCleanup.path, path.c_str(), path.size() + 1);
  gCleanup.device = device;
  gCleanup.inode = inode;
  gCleanup.owner = getpid();
  gCleanup.armed = 1;
  RegisterExitCleanup(ExitCleanupStep::RemoveFiles, RemoveNow);
}

void ForgetSocketOnExit() { gCleanup.armed = 0; }

}  // namespace attach
