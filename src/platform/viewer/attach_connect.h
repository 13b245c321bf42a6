// The viewer's way in: finding the node's socket, connecting, and waiting for
// the door's answer (welcome or refusal).
#pragma once

#include <string>
#include <vector>

#include "platform/pure/attach_protocol.h"

namespace attach {

struct Connection {
  int fd = -1;           // connected and admitted; -1 when not
  std::string problem;   // why not, for the sysop
  FrameReader reader;    // holds what came after the welcome
};

// Tries node's socket in each directory in turn and returns the first
// connection the door admits within answerMilliseconds. A directory is used
// only when it is fit to hold a door's socket (CheckAttachDirectory, for
// this process's user), and a socket only when the process listening on it
// is this user's or root's; both are checked before anything is read or sent.
Connection ConnectToNode(const std::vector<std::string>& directories, int node, int answerMilliseconds);

}  // namespace attach
