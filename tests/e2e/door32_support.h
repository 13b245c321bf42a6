// Running the built door as a DOOR32.SYS BBS runs it: a program directory
// with the door and its files, a node directory holding only DOOR32.SYS (no
// Remote Access installation, no RA variable), the door started without
// line options (the drop file names the line) or with the ones a test adds,
// and the caller on standard input and output (pipes or a pseudo-terminal)
// or on a telnet socket handed over as a descriptor number. Screen columns
// and rows count from 1.
#pragma once

#include <fcntl.h>
#include <libtelnet.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "listings_caller.h"
#include "support/temp_dir.h"

namespace door32_e2e {

enum class Door32Line { Stdio, PseudoTerminal, Socket };

// The descriptor number the door inherits the caller's socket as.
constexpr int kSocketHandle = 42;

// The caller's screen for a terminal that reads UTF-8: libvterm decodes the
// bytes as they came, so a wrong or broken character shows as itself.
class Utf8Screen {
 public:
  Utf8Screen() : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Utf8Screen() { vterm_free(vt_); }
  Utf8Screen(const Utf8Screen&) = delete;
  Utf8Screen& operator=(const Utf8Screen&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }
  char32_t At(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  }
  std::u32string Text(int column, int row, int length) const {
    std::u32string text;
    for (int c = column; c < column + length && c <= 80; ++c) text += At(c, row);
    return text;
  }
  int Count(char32_t ch) const {
    int n = 0;
    for (int row = 1; row <= 25; ++row)
      for (int column = 1; column <= 80; ++column) n += At(column, row) == ch;
    return n;
  }
  std::pair<int, int> Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.col + 1, pos.row + 1};
  }
  bool Contains(const std::u32string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (Text(1, row, 80).find(text) != std::u32string::npos) return true;
    return false;
  }
  std::string Dump() const {
    std::string all;
    for (int row = 1; row <= 25; ++row) {
      for (char32_t ch : Text(1, row, 80)) AppendUtf8(all, ch);
      all += "\n";
    }
    return all;
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

// The door in its program directory, with the listings and display files
// of the source tree, and an empty node directory for the drop file.
struct Door32Installation {
  TempDir dir;
  Door32Installation() {
    dir.MakeDir("NODE1");
    dir.MakeDir("DOOR");
    std::filesystem::create_symlink(TVV_DOOR_BINARY, dir / "DOOR/tvvantor");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TVV_SOURCE_DIR) + "/data/door"))
      std::filesystem::copy_file(entry.path(), dir / ("DOOR/" + entry.path().filename().string()));
  }
  std::string DoorDir() const { return dir / "DOOR"; }
  std::string NodeDir() const { return dir / "NODE1"; }
  // commType, handle, speed, BBS, record, name, alias, security, minutes,
  // emulation, node: the eleven lines, each ended as given.
  void WriteDoor32(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") const {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    dir.Write("NODE1/DOOR32.SYS", text);
  }
};

struct Door32RunOptions {
  Door32Line line = Door32Line::Stdio;
  std::vector<std::string> arguments;  // after the program name
  bool avatar = false;                 // the caller's terminal does AVATAR (turned into ANSI for libvterm)
  bool utf8 = false;                   // the caller's terminal reads UTF-8: bytes go to utf8Screen as they come
};

// One call of the door, from start to exit.
class Door32Call {
 public:
  Door32Call(const Door32Installation& installation, const Door32RunOptions& options) : options_(options) {
    int doorEnd = -1, errPipe[2];
    if (pipe(errPipe) != 0 || !OpenLine(doorEnd)) return;
    errFd_ = errPipe[0];
    pid_ = fork();
    if (pid_ == 0) RunDoor(installation, doorEnd, errPipe[1]);
    close(errPipe[1]);
    if (doorEnd >= 0) close(doorEnd);
    if (stdinOfDoor_ >= 0) close(stdinOfDoor_);
  }
  ~Door32Call() {
    if (pid_ > 0 && !finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (telnet_ != nullptr) telnet_free(telnet_);
    for (int fd : {fd_, writeFd_, errFd_})
      if (fd >= 0) close(fd);
  }
  Door32Call(const Door32Call&) = delete;
  Door32Call& operator=(const Door32Call&) = delete;

  // Reads the door's output until the condition holds; false when the door
  // ends or `seconds` pass first.
  bool WaitFor(const std::function<bool()>& condition, int seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return condition();
    }
    return true;
  }
  bool WaitForText(const std::string& text, int seconds = 20) {
    return WaitFor([&] { return screen.Find(text).first != 0; }, seconds);
  }
  void Send(std::string_view keys) {
    if (telnet_ != nullptr) {
      telnet_send(telnet_, keys.data(), keys.size());
    } else {
      WriteAll(writeFd_, keys);
    }
  }
  // Reads to the end of the door's output and waits for its exit code (-1
  // when it is still running after 30 seconds and had to be killed).
  int Finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && ReadSome(1000)) {
    }
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) != pid_) {
      if (std::chrono::steady_clock::now() >= deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        finished_ = true;
        return -1;
      }
      ReadSome(50);
    }
    finished_ = true;
    char buffer[4096];
    for (ssize_t got; (got = read(errFd_, buffer, sizeof buffer)) > 0;)
      standardError_.append(buffer, static_cast<std::size_t>(got));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& StandardError() const { return standardError_; }
  const std::string& Received() const { return received_; }

  e2e::CallerScreen screen;  // code page 437 callers
  Utf8Screen utf8Screen;     // UTF-8 callers

 private:
  static constexpr telnet_telopt_t kTelopts[] = {
      {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
      {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
      {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
      {-1, 0, 0},
  };

  // The caller's end in fd_ (and writeFd_ for pipes); the door's end out.
  bool OpenLine(int& doorEnd) {
    switch (options_.line) {
      case Door32Line::Socket: {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
        fd_ = pair[0];
        doorEnd = pair[1];
        telnet_ = telnet_init(kTelopts, &Door32Call::OnTelnet, 0, this);
        return true;
      }
      case Door32Line::Stdio: {
        int toDoor[2], fromDoor[2];
        if (pipe(toDoor) != 0 || pipe(fromDoor) != 0) return false;
        fd_ = fromDoor[0];
        writeFd_ = toDoor[1];
        stdinOfDoor_ = toDoor[0];
        doorEnd = fromDoor[1];
        return true;
      }
      case Door32Line::PseudoTerminal: {
        fd_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (fd_ < 0 || grantpt(fd_) != 0 || unlockpt(fd_) != 0) return false;
        writeFd_ = dup(fd_);
        ptyName_ = ptsname(fd_);
        return true;
      }
    }
    return false;
  }

  [[noreturn]] void RunDoor(const Door32Installation& installation, int doorEnd, int errFd) {
    close(fd_);
    if (writeFd_ >= 0) close(writeFd_);
    const int null = open("/dev/null", O_RDWR);
    switch (options_.line) {
      case Door32Line::Socket:
        dup2(null, 0);
        dup2(null, 1);
        dup2(doorEnd, kSocketHandle);
        break;
      case Door32Line::Stdio:
        dup2(stdinOfDoor_, 0);
        dup2(doorEnd, 1);
        break;
      case Door32Line::PseudoTerminal: {
        // As a BBS that runs its doors on a pseudo-terminal: the door's
        // session, controlling terminal and standard streams are the caller's.
        setsid();
        const int slave = open(ptyName_.c_str(), O_RDWR);
        dup2(slave, 0);
        dup2(slave, 1);
        break;
      }
    }
    dup2(errFd, 2);
    if (chdir(installation.NodeDir().c_str()) != 0) _exit(126);
    clearenv();
    setenv("PATH", "/usr/bin:/bin", 1);
    setenv("TERM", "xterm", 1);
    std::vector<std::string> argv = {installation.DoorDir() + "/tvvantor"};
    argv.insert(argv.end(), options_.arguments.begin(), options_.arguments.end());
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }

  static void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t put = write(fd, bytes.data(), bytes.size());
      if (put <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }
  static void OnTelnet(telnet_t*, telnet_event_t* event, void* user) {
    auto* self = static_cast<Door32Call*>(user);
    if (event->type == TELNET_EV_DATA) self->Show({event->data.buffer, event->data.size});
    if (event->type == TELNET_EV_SEND) WriteAll(self->fd_, {event->data.buffer, event->data.size});
  }
  void Show(std::string_view bytes) {
    received_ += bytes;
    if (options_.utf8) {
      utf8Screen.Feed(bytes);
    } else {
      screen.Feed(options_.avatar ? avatar_.Feed(bytes) : std::string(bytes));
    }
  }
  // One read within the time; false at the end of the door's output.
  bool ReadSome(int timeoutMs) {
    if (eof_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) {
      eof_ = true;
      return false;
    }
    if (telnet_ != nullptr) {
      telnet_recv(telnet_, buffer, static_cast<std::size_t>(got));
    } else {
      Show({buffer, static_cast<std::size_t>(got)});
    }
    return true;
  }

  Door32RunOptions options_;
  pid_t pid_ = -1;
  int fd_ = -1, writeFd_ = -1, errFd_ = -1, stdinOfDoor_ = -1;
  std::string ptyName_;
  telnet_t* telnet_ = nullptr;
  e2e::AvatarToAnsi avatar_;
  std::string received_;
  std::string standardError_;
  bool eof_ = false;
  bool finished_ = false;
};

}  // namespace door32_e2e
