// The one cleanup for the ways out of the process that run no destructors:
// exit() from anywhere, and the fatal signals whose handling is still the
// default. Each party that would leave something behind registers its step.
#pragma once

// The steps, in the order they run. Files go first: removing one is a single
// unlink that cannot block, while putting the terminal back writes to a
// terminal that may have stopped reading.
enum class ExitCleanupStep {
  RemoveFiles,      // the viewer's attach socket
  RestoreTerminal,  // the sysop's terminal modes and screen; stays last
};

// Sets what a step does (the last registration of a step counts) and, the
// first time anything is registered, hooks the cleanup into exit() and the
// fatal signals. A signal whose handling is not the default then (the door's
// own, a sanitizer's) is left to its handler. The action must be safe in a
// signal handler and do nothing when there is nothing (any more) to clean up.
void RegisterExitCleanup(ExitCleanupStep step, void (*action)());
