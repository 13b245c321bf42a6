// The exit and fatal-signal cleanup: one table of plain function pointers,
// so the signal handler needs neither locks nor allocation.
#include "platform/process/exit_cleanup.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace {

constexpr int kStepCount = static_cast<int>(ExitCleanupStep::RestoreTerminal) + 1;
void (*volatile gSteps[kStepCount])() = {};

void RunSteps() {
  for (int step = 0; step < kStepCount; ++step) {
    if (void (*action)() = gSteps[step]) action();
  }
}

void RunStepsOnSignal(int signalNumber) {
  RunSteps();
  // Installed with SA_RESETHAND: the signal now does what it would have done.
  raise(signalNumber);
}

void InstallOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(RunSteps);
  // The door normally handles SIGTERM, SIGINT and SIGHUP itself and ends in
  // order, through the destructors; any of these still at its default ends
  // the process at once, so the cleanup runs here.
  for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    struct sigaction current{};
    if (sigaction(signalNumber, nullptr, &current) != 0) continue;
    // A handler someone else installed (the door's own, a sanitizer's) is
    // theirs to keep; it ends in an orderly exit or a report of its own.
    if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO)) continue;
    struct sigaction cleanup{};
    cleanup.sa_handler = RunStepsOnSignal;
    sigemptyset(&cleanup.sa_mask);
    cleanup.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(signalNumber, &cleanup, nullptr);
  }
}

}  // namespace

void RegisterExitCleanup(ExitCleanupStep step, void (*action)()) {
  gSteps[static_cast<int>(step)] = action;
  InstallOnce();
}
