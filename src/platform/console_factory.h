// The local console: drawn on the controlling terminal when the door has one
// (and the caller is not on standard input and output), headless otherwise.
#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/line_options.h"
#include "platform/wait_set.h"

std::unique_ptr<Console> MakeLocalConsole(const LineOptions& options, WaitSet& waitSet);
