// ConnectBack: the door's side of a BBS that offers a port for the door to
// connect to (--connect HOST:PORT) instead of handing over a socket.
#pragma once

#include <string>

#include "platform/line/line_options.h"

struct ConnectResult {
  int fd = -1;          // the connected socket, or -1
  std::string problem;  // why not, with the address tried, when fd is -1
};

// Tries each address HOST resolves to, in turn, giving each a bounded time
// to answer. The socket is closed on exec: programs the door runs are not
// the caller's line.
ConnectResult ConnectBack(const ConnectTarget& target);
