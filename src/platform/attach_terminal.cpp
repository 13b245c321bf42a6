// AttachTerminal: the headless terminal with a viewer socket.
#include "platform/attach_terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/attach_directory.h"
#include "platform/tty_terminal.h"

AttachTerminal::AttachTerminal(WaitSet& waitSet, AttachServer::Clock clock, uid_t ownUid,
                               std::vector<std::string> directories)
    : server_(waitSet, clock, ownUid), ownUid_(ownUid), directories_(std::move(directories)) {}

void AttachTerminal::Show(const Screen& screen, int cursorColumn, int cursorRow) {
  server_.Show(screen, cursorColumn, cursorRow);
}

void AttachTerminal::SetNodeNumber(int node) {
  // A directory that cannot be used passes to the next; a node that another
  // door already serves is not served twice from elsewhere.
  for (const std::string& directory : directories_) {
    if (!attach::PrepareAttachDirectory(directory, ownUid_).empty()) continue;
    server_.Listen(directory, node);
    return;
  }
}

std::unique_ptr<ConsoleTerminal> MakeHeadlessTerminal(WaitSet& waitSet) {
  return std::make_unique<AttachTerminal>(waitSet, TtyTerminal::MonotonicMilliseconds, geteuid(),
                                          attach::AttachDirectories(std::getenv("XDG_RUNTIME_DIR"), geteuid()));
}
