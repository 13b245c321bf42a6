// The back end of the caller's line that the command line chose.
#pragma once

#include <memory>

#include "platform/line/line_options.h"
#include "platform/line/link.h"
#include "platform/time/wait_set.h"

class Process;

std::unique_ptr<Link> MakeLink(const LineOptions& options, WaitSet& waitSet, Process& process);
