// Connecting a viewer to a node's attach socket.
#include "platform/viewer/attach_connect.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/viewer/attach_directory.h"
#include "platform/viewer/attach_listener.h"

namespace attach {

namespace {

long long NowMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + text;
  return joined;
}

constexpr const char* kOnlyOwnUser = ": permission denied (only the door's own user may attach)";

// Connects to path; -1 with the reason in problem.
int ConnectTo(const std::string& path, std::string& problem) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    problem = path + ": the path is too long for a socket";
    return -1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    problem = std::string("socket: ") + std::strerror(errno);
    return -1;
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return fd;
  const int error = errno;
  close(fd);
  if (error == ECONNREFUSED)
    problem = path + ": no door answers (a door that was killed left it; the next door on the node replaces it)";
  else if (error == EACCES)
    problem = path + kOnlyOwnUser;
  else
    problem = path + ": " + std::strerror(error);
  errno = error;  // the caller tells a stale socket by it
  return -1;
}

// Why the process listening at the other end of fd may not be sent the
// sysop's keys: it must be this user's, or root's, as a door must be.
std::string UntrustedDoor(int fd, const std::string& path, uid_t ownUid) {
  const std::optional<uid_t> peer = PeerUid(fd);
  if (!peer) return path + ": cannot tell whose process listens there";
  if (PeerAllowed(*peer, ownUid)) return {};
  return path + ": a process of user " + std::to_string(*peer) + " listens there, not a door of user " +
         std::to_string(ownUid);
}

// The door's refusal as plain text: it goes to the sysop's terminal, where a
// control sequence would act rather than show.
std::string Printable(const std::string& text) {
  std::string shown;
  for (char ch : text)
    if (static_cast<unsigned char>(ch) >= 0x20 && ch != '\x7F') shown += ch;
  return shown;
}

// Waits for the door's first frame: true when it admits us.
bool AwaitWelcome(Connection& connection, int node, int answerMilliseconds) {
  const long long deadline = NowMilliseconds() + answerMilliseconds;
  for (;;) {
    if (std::optional<Frame> frame = connection.reader.Next()) {
      if (frame->type == FrameType::Welcome) return true;
      connection.problem = frame->type == FrameType::Refused ? Printable(frame->payload) : "the door sent no welcome";
      return false;
    }
    if (connection.reader.Broken()) {
      connection.problem = "the socket of node " + std::to_string(node) + " does not speak the viewer protocol";
      return false;
    }
    const long long left = deadline - NowMilliseconds();
    pollfd in{connection.fd, POLLIN, 0};
    if (left <= 0 || poll(&in, 1, static_cast<int>(left)) == 0) {
      connection.problem = "the door on node " + std::to_string(node) + " did not answer";
      return false;
    }
    char buffer[4096];
    const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      connection.problem = "the door on node " + std::to_string(node) + " closed the connection";
      return false;
    }
    connection.reader.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
}

}  // namespace

Connection ConnectToNode(const std::vector<std::string>& directories, int node, int answerMilliseconds) {
  Connection connection;
  const uid_t ownUid = geteuid();
  std::vector<std::string> problems;
  for (const std::string& directory : directories) {
    // The directory and the door are both checked before a byte is taken or
    // sent: the sysop's keys can open a shell, and whoever made a directory
    // of this name first could be listening in it.
    struct stat info{};
    if (lstat(directory.c_str(), &info) != 0) {
      if (errno == EACCES) problems.push_back(directory + kOnlyOwnUser);
      continue;
    }
    if (std::string unfit = CheckAttachDirectory(directory, ownUid); !unfit.empty()) {
      problems.push_back(unfit);
      continue;
    }
    const std::string path = AttachSocketPath(directory, node);
    if (lstat(path.c_str(), &info) != 0) {
      if (errno == EACCES) problems.push_back(path + kOnlyOwnUser);
      continue;
    }
    std::string problem;
    connection.fd = ConnectTo(path, problem);
    if (connection.fd < 0) {
      problems.push_back(problem);
      // The node's socket was found and its door is gone: another
      // directory's socket of the same number belongs to some other door.
      if (errno == ECONNREFUSED) break;
      continue;
    }
    if (std::string untrusted = UntrustedDoor(connection.fd, path, ownUid); !untrusted.empty()) {
      problems.push_back(untrusted);
      close(connection.fd);
      connection.fd = -1;
      continue;
    }
    if (AwaitWelcome(connection, node, answerMilliseconds)) return connection;
    close(connection.fd);
    connection.fd = -1;
    return connection;  // a door answered and said no: that is the answer
  }
  connection.problem = "no headless door serves node " + std::to_string(node) + " (looked in " + Joined(directories) +
                       ")" + (problems.empty() ? "" : ": " + Joined(problems));
  return connection;
}

}  // namespace attach
