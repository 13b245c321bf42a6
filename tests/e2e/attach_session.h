// Driving the built door headless with a caller on --stdio, and sysop viewers
// (tvvantor --attach) on pseudo-terminals, each screen decoded by libvterm.
// Rows and columns count from 0.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace attach_e2e {

// A terminal screen decoded by libvterm.
class DecodedScreen {
 public:
  DecodedScreen(int rows, int columns, bool utf8) : rows_(rows), columns_(columns) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, utf8 ? 1 : 0);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
  }
  ~DecodedScreen() { vterm_free(vt_); }
  DecodedScreen(const DecodedScreen&) = delete;
  DecodedScreen& operator=(const DecodedScreen&) = delete;

  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  VTermScreenCell CellAt(int row, int column) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
    return cell;
  }
  // The row's text; characters outside ASCII become '?', so a caller's code
  // page 437 and a viewer's UTF-8 compare alike.
  std::string Row(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
      const uint32_t ch = CellAt(row, column).chars[0];
      text += ch == 0 ? ' ' : ch < 0x80 ? static_cast<char>(ch) : '?';
    }
    return text;
  }
  std::string Text() const {
    std::string text;
    for (int row = 0; row < rows_; ++row) text += Row(row) + "\n";
    return text;
  }
  bool Shows(const std::string& text) const { return Text().find(text) != std::string::npos; }

 private:
  int rows_, columns_;
  VTerm* vt_;
  VTermScreen* screen_;
};

// A child process with one descriptor the test talks to it through.
struct Child {
  pid_t pid = -1;
  int fd = -1;            // the caller's line, or the viewer's terminal
  std::string received;   // everything read from fd
  int exitCode = -1;      // once it has ended
  std::unique_ptr<DecodedScreen> screen;

  bool Running() {
    if (pid < 0 || exitCode >= 0) return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return true;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  void Write(const std::string& bytes) const { (void)write(fd, bytes.data(), bytes.size()); }
  ~Child() {
    if (Running()) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (fd >= 0) close(fd);
  }
};

inline void ExecWith(const std::string& dir, const std::map<std::string, std::string>& env,
                     const std::vector<std::string>& argv) {
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
  clearenv();
  setenv("PATH", "/usr/bin:/bin", 1);
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execv(args[0], args.data());
  _exit(127);
}

// The door with the caller on a socket pair as its standard input and output.
inline std::unique_ptr<Child> StartDoor(const std::string& door, const std::string& nodeDir,
                                        const std::map<std::string, std::string>& env) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return nullptr;
  auto child = std::make_unique<Child>();
  child->pid = fork();
  if (child->pid == 0) {
    dup2(pair[1], 0);
    dup2(pair[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    ExecWith(nodeDir, env, {door, "--stdio"});
  }
  close(pair[1]);
  child->fd = pair[0];
  fcntl(child->fd, F_SETFL, O_NONBLOCK);
  child->screen = std::make_unique<DecodedScreen>(25, 80, false);
  return child;
}

// `tvvantor --attach node` on a pseudo-terminal of 80x26, optionally as
// another user (uid > 0).
inline std::unique_ptr<Child> StartViewer(const std::string& door, int node,
                                          const std::map<std::string, std::string>& env, uid_t asUser = 0) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_row = 26;
  size.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return nullptr;
  auto child = std::make_unique<Child>();
  child->pid = fork();
  if (child->pid == 0) {
    close(master);
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (asUser > 0 && (setgid(asUser) != 0 || setuid(asUser) != 0)) _exit(125);
    std::map<std::string, std::string> withTerm = env;
    withTerm["TERM"] = "xterm";
    ExecWith("", withTerm, {door, "--attach", std::to_string(node)});
  }
  close(slave);
  child->fd = master;
  fcntl(child->fd, F_SETFL, O_NONBLOCK);
  child->screen = std::make_unique<DecodedScreen>(26, 80, true);
  return child;
}

// Reads every child's descriptor into its screen until `done` holds or the
// time is up; true when it held. Children that end are reaped meanwhile,
// each before its descriptor is read: what a child wrote just before it
// exited is then already there to read, so a child seen to have ended has
// all its output in `received`. The limit is generous: a sanitizer build on
// a busy machine starts a door many times slower than a quiet one.
inline bool PumpUntil(const std::vector<Child*>& children, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(30000)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::vector<pollfd> fds;
    for (Child* child : children) fds.push_back({child->fd, POLLIN, 0});
    poll(fds.data(), fds.size(), 10);
    for (Child* child : children) {
      child->Running();
      char buffer[8192];
      ssize_t got;
      while ((got = read(child->fd, buffer, sizeof buffer)) > 0) {
        const std::string bytes(buffer, static_cast<std::size_t>(got));
        child->received += bytes;
        child->screen->Feed(bytes);
      }
    }
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
}

inline bool Exists(const std::string& path) {
  struct stat info{};
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace attach_e2e
