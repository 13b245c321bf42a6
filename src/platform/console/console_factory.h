// The local console: drawn on the controlling terminal when the door has one
// (and the caller is not on standard input and output, nor --headless
// asked), headless otherwise.
#pragma once

#include <memory>

#include "platform/console/console.h"
#include "platform/line/line_options.h"
#include "platform/time/wait_set.h"

std::unique_ptr<Console> MakeLocalConsole(const LineOptions& options, WaitSet& waitSet);

// Puts the sysop's terminal back as the console found it (modes, normal
// screen, cursor) if a console holds it; nothing otherwise, and nothing the
// second time. Safe in a signal handler. Destroying the console does the same;
// a normal exit and fatal signals left at their default do it by themselves.
void RestoreLocalTerminal();
