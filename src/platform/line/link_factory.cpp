// MakeLink: the back end of the caller's line for the command line's choice.
#include "platform/line/link_factory.h"

#include <unistd.h>

#include "platform/line/link_serial.h"
#include "platform/line/link_socket.h"
#include "platform/line/link_stdio.h"

std::unique_ptr<Link> MakeLink(const LineOptions& options, WaitSet& waitSet, Process& process) {
  switch (options.kind) {
    case LineKind::Socket:
      return std::make_unique<SocketLink>(options.socketFd, options.raw, waitSet, process);
    case LineKind::Stdio:
      return std::make_unique<StdioLink>(STDIN_FILENO, STDOUT_FILENO, waitSet, process);
    case LineKind::Serial:
      break;
  }
  return std::make_unique<SerialLink>(waitSet, process);
}
