// AttachTerminal: the headless terminal with a viewer socket.
#include "platform/viewer/attach_terminal.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/console/tty_terminal.h"
#include "platform/viewer/attach_directory.h"

AttachTerminal::AttachTerminal(WaitSet& waitSet, AttachServer::Clock clock, uid_t ownUid,
                               std::vector<std::string> directories)
    : server_(waitSet, clock, ownUid), ownUid_(ownUid), directories_(std::move(directories)) {}

void AttachTerminal::Show(const Screen& screen, int cursorColumn, int cursorRow) {
  server_.Show(screen, cursorColumn, cursorRow);
}

std::string AttachTerminal::SetNodeNumber(int node) {
  // A directory that cannot be used passes to the next; a node that another
  // door already serves is not served twice from elsewhere.
  std::string why;
  for (const std::string& directory : directories_) {
    std::string problem = attach::PrepareAttachDirectory(directory, ownUid_);
    const bool usable = problem.empty();
    if (usable) problem = server_.Listen(directory, node);
    if (problem.empty()) return {};
    why += (why.empty() ? "" : "; ") + problem;
    if (usable) break;
  }
  WriteToStandardError("tvvantor: no viewer can attach to node " + std::to_string(node) + ": " + why + "\n");
  return why;
}

std::unique_ptr<ConsoleTerminal> MakeHeadlessTerminal(WaitSet& waitSet) {
  return std::make_unique<AttachTerminal>(waitSet, TtyTerminal::MonotonicMilliseconds, geteuid(),
                                          attach::AttachDirectories(std::getenv("XDG_RUNTIME_DIR"), geteuid()));
}
