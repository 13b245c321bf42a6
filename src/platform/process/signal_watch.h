// The process's signal handling: SIGTERM and SIGINT ask for an orderly end,
// SIGHUP says the line is gone, SIGPIPE is ignored so writers see EPIPE.
// Each handler also writes a byte to a self-pipe, so a door asleep in poll()
// wakes at once.
#pragma once

namespace signal_watch {

// Installs the handlers (once; later calls do nothing). Not thread-safe.
void Install();

bool TerminationRequested();
bool HangUpSignalled();

// The read end of the self-pipe (non-blocking), -1 before Install().
int WakeFd();
// Empties the self-pipe after a wake-up; the flags stay set.
void DrainWake();

// Whether SIGINT from the terminal is held off (set to be ignored), as it
// is while an external program owns the terminal.
void IgnoreInterrupts(bool ignore);

}  // namespace signal_watch
