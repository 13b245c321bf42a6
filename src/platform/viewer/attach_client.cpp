// The viewer's session: the door's cells drawn through the local console's
// own terminal code (TtyTerminal: raw mode, alternate screen, only what
// changed), keys decoded by it and sent as Keys frames. Rows count from 1 in
// the sequences written here, as terminals do.
#include "platform/viewer/attach_client.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/console/tty_terminal.h"
#include "platform/viewer/attach_connect.h"
#include "platform/viewer/attach_directory.h"

using attach::FrameType;

namespace {

// How often the session looks at the keyboard when nothing arrives, so a
// lone ESC is taken as Esc once its wait is over.
constexpr int kIdleWakeMilliseconds = 50;

void WriteAll(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + at, bytes.size() - at);
    if (written > 0) {
      at += static_cast<std::size_t>(written);
    } else if (!(written < 0 && errno == EINTR)) {
      return;
    }
  }
}

bool SendAll(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t sent = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (sent > 0) {
      at += static_cast<std::size_t>(sent);
    } else if (!(sent < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

enum class Outcome { Running, Detached, Ended, Lost, Broken };

class ViewerSession {
 public:
  ViewerSession(const AttachClientSetup& setup, attach::Connection& connection, TtyTerminal& terminal)
      : setup_(setup), connection_(connection), terminal_(terminal) {}

  Outcome Run() {
    ShowHint();
    Outcome outcome = TakeFrames();
    while (outcome == Outcome::Running) {
      terminal_.Show(screen_, cursor_.column, cursor_.row);
      pollfd fds[2] = {{connection_.fd, POLLIN, 0}, {setup_.inputFd, POLLIN, 0}};
      if (poll(fds, 2, kIdleWakeMilliseconds) < 0 && errno != EINTR) return Outcome::Lost;
      outcome = SendKeys();
      if (outcome == Outcome::Running && fds[0].revents != 0) outcome = ReadDoor();
    }
    return outcome;
  }

 private:
  // The detach key is named below the door's 25 rows, or in the window's
  // title when the terminal has no room for a 26th.
  void ShowHint() {
    const std::string hint = "Watching node " + std::to_string(setup_.node) + " - Ctrl-] detaches";
    winsize size{};
    if (ioctl(setup_.outputFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 25)
      WriteAll(setup_.outputFd, "\x1b[26;1H\x1b[0;7m " + hint + " \x1b[0m");
    else
      WriteAll(setup_.outputFd, "\x1b]2;" + hint + "\x07");
  }

  Outcome ReadDoor() {
    char buffer[8192];
    const ssize_t got = recv(connection_.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Outcome::Running;
    if (got <= 0) return Outcome::Lost;
    connection_.reader.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    return TakeFrames();
  }

  Outcome TakeFrames() {
    while (std::optional<attach::Frame> frame = connection_.reader.Next()) {
      switch (frame->type) {
        case FrameType::Cells:
          if (!attach::ApplyCells(frame->payload, screen_, cursor_)) return Outcome::Broken;
          break;
        case FrameType::Bell:
          terminal_.Bell();
          break;
        case FrameType::Ended:
          return Outcome::Ended;
        case FrameType::Welcome:
          break;
        case FrameType::Refused:
        case FrameType::Keys:
          return Outcome::Broken;
      }
    }
    return connection_.reader.Broken() ? Outcome::Broken : Outcome::Running;
  }

  // Keys typed before the detach key still go to the door.
  Outcome SendKeys() {
    std::string keys;
    terminal_.TakeKeys(keys);
    bool detach = false;
    for (std::size_t at = 0; at < keys.size(); at += keys[at] == '\0' ? 2 : 1) {
      if (keys[at] == kDetachKey) {
        keys.resize(at);
        detach = true;
        break;
      }
    }
    while (!keys.empty()) {
      const std::string burst = attach::SanitiseKeys(keys);
      if (burst.empty()) break;
      if (!SendAll(connection_.fd, attach::EncodeFrame(FrameType::Keys, burst))) return Outcome::Lost;
      keys.erase(0, burst.size());
    }
    return detach ? Outcome::Detached : Outcome::Running;
  }

  const AttachClientSetup& setup_;
  attach::Connection& connection_;
  TtyTerminal& terminal_;
  Screen screen_;
  attach::Cursor cursor_;
};

std::string ClosingMessage(Outcome outcome, int node) {
  const std::string name = "node " + std::to_string(node);
  switch (outcome) {
    case Outcome::Detached: return "tvvantor: detached from " + name + "; its door goes on.\n";
    case Outcome::Ended: return "tvvantor: the door on " + name + " has ended.\n";
    case Outcome::Broken: return "tvvantor: " + name + " sent something this viewer does not understand.\n";
    case Outcome::Lost:
    case Outcome::Running: break;
  }
  return "tvvantor: " + name + " closed the connection (its door ended, or dropped this viewer for falling behind).\n";
}

}  // namespace

int RunAttachClient(const AttachClientSetup& setup) {
  if (!isatty(setup.inputFd) || !isatty(setup.outputFd)) {
    WriteAll(setup.messageFd, "tvvantor: --attach needs a terminal to draw on and read keys from\n");
    return 1;
  }
  attach::Connection connection = attach::ConnectToNode(setup.directories, setup.node, setup.answerMilliseconds);
  if (connection.fd < 0) {
    WriteAll(setup.messageFd, "tvvantor: " + connection.problem + "\n");
    return 1;
  }
  Outcome outcome;
  {
    std::unique_ptr<TtyTerminal> terminal =
        TtyTerminal::Open(setup.inputFd, setup.outputFd, false, setup.terminalName, setup.messageFd);
    if (!terminal) {
      close(connection.fd);
      WriteAll(setup.messageFd, "tvvantor: cannot take over the terminal\n");
      return 1;
    }
    RestoreLocalTerminalOnExit();
    outcome = ViewerSession(setup, connection, *terminal).Run();
  }  // the terminal is put back before the closing message
  close(connection.fd);
  WriteAll(setup.messageFd, ClosingMessage(outcome, setup.node));
  return outcome == Outcome::Broken ? 1 : 0;
}

int RunAttachClient(int node) {
  AttachClientSetup setup;
  setup.node = node;
  const char* term = std::getenv("TERM");
  setup.terminalName = term && *term ? term : "xterm";
  setup.directories = attach::AttachDirectories(std::getenv("XDG_RUNTIME_DIR"), geteuid());
  return RunAttachClient(setup);
}
