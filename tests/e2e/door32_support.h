// Running the built door as a DOOR32.SYS BBS runs it: a program directory
// with the door and its files, a node directory holding only DOOR32.SYS (no
// Remote Access installation, no RA variable), the door started without
// line options (the drop file names the line) or with the ones a test adds,
// and the caller on standard input and output (pipes or a pseudo-terminal),
// on a telnet socket handed over as a descriptor number, or on one the door
// connects to. The door may also be started in its own directory, as some
// BBS packages start their doors, and told where the drop file is. Screen
// columns and rows count from 1.
#pragma once

#include <fcntl.h>
#include <libtelnet.h>
#include <poll.h>
#include <signal.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "listings_caller.h"
#include "support/temp_dir.h"

namespace door32_e2e {

// ConnectBack: the BBS offers a port on 127.0.0.1 and the door, started with
// --connect, connects to it.
enum class Door32Line { Stdio, PseudoTerminal, Socket, ConnectBack };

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
  // What the terminal answers (a cursor position report), since last asked.
  std::string TakeReplies() {
    std::string replies;
    char buffer[256];
    for (std::size_t got; (got = vterm_output_read(vt_, buffer, sizeof buffer)) > 0;) replies.append(buffer, got);
    return replies;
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
  void WriteDoor32(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n",
                   const std::string& name = "DOOR32.SYS") const {
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    dir.Write("NODE1/" + name, text);
  }
};

struct Door32RunOptions {
  Door32Line line = Door32Line::Stdio;
  std::vector<std::string> arguments = {};  // after the program name
  bool avatar = false;                 // the caller's terminal does AVATAR (turned into ANSI for libvterm)
  bool utf8 = false;                   // the caller's terminal reads UTF-8: bytes go to utf8Screen as they come
  bool rawLine = false;                // a socket line without telnet: the caller reads the bytes as they come
  bool startInDoorDir = false;         // started in the door's directory (the drop file is then named with --drop-file)
  bool throughBash = false;            // the command line given to /bin/bash -c, as WWIV runs its chains
  bool answersCursorReports = false;   // the caller's terminal answers ESC [ 6 n, as its screen has the cursor
  std::map<std::string, std::string> environment = {};  // besides PATH and TERM
};

// One call of the door, from start to exit.
class Door32Call : public e2e::CallerEnd {
 public:
  Door32Call(const Door32Installation& installation, const Door32RunOptions& options) : options_(options) {
    int doorEnd = -1;
    const int errWrite = OpenErrorPipe();
    if (errWrite < 0 || !OpenLine(doorEnd)) return;
    pid_ = fork();
    if (pid_ == 0) RunDoor(installation, doorEnd, errWrite);
    close(errWrite);
    if (doorEnd >= 0) close(doorEnd);
    if (stdinOfDoor_ >= 0) close(stdinOfDoor_);
    if (options_.line == Door32Line::ConnectBack) AcceptTheDoor();
  }
  ~Door32Call() override {
    if (listenFd_ >= 0) close(listenFd_);
  }

  // Reads the door's output until the condition holds; false when the door
  // ends or `seconds` pass first.
  bool WaitFor(const std::function<bool()>& condition, int seconds = 20) { return WaitUntil(condition, seconds); }
  bool WaitForText(const std::string& text, int seconds = 20) {
    return WaitFor([&] { return screen.Find(text).first != 0; }, seconds);
  }

  e2e::CallerScreen screen;  // code page 437 callers
  Utf8Screen utf8Screen;     // UTF-8 callers

 private:
  // The caller's end in fd_ (and writeFd_ for pipes); the door's end out.
  bool OpenLine(int& doorEnd) {
    switch (options_.line) {
      case Door32Line::Socket:
        doorEnd = OpenSocketLine(!options_.rawLine);
        return doorEnd >= 0;
      case Door32Line::ConnectBack:
        return Listen();
      case Door32Line::Stdio:
        doorEnd = OpenPipeLine();
        return doorEnd >= 0;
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
      case Door32Line::ConnectBack:
        close(listenFd_);
        dup2(null, 0);
        dup2(null, 1);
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
    const std::string startDir = options_.startInDoorDir ? installation.DoorDir() : installation.NodeDir();
    if (chdir(startDir.c_str()) != 0) _exit(126);
    clearenv();
    setenv("PATH", "/usr/bin:/bin", 1);
    setenv("TERM", "xterm", 1);
    // Viewers are served from the installation, so doors of tests run side
    // by side never meet at one node's socket.
    setenv("XDG_RUNTIME_DIR", installation.dir.path().c_str(), 1);
    for (const auto& [name, value] : options_.environment) setenv(name.c_str(), value.c_str(), 1);
    std::vector<std::string> argv = {installation.DoorDir() + "/tvvantor"};
    argv.insert(argv.end(), options_.arguments.begin(), options_.arguments.end());
    if (options_.line == Door32Line::ConnectBack) {
      argv.push_back("--connect");
      argv.push_back("127.0.0.1:" + std::to_string(port_));
    }
    if (options_.throughBash) {
      std::string command;
      for (const std::string& a : argv) command += (command.empty() ? "'" : " '") + a + "'";
      argv = {"/bin/bash", "-c", command};
    }
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }

  void Show(std::string_view bytes) override {
    if (options_.utf8) {
      utf8Screen.Feed(bytes);
    } else {
      screen.Feed(options_.avatar ? avatar_.Feed(bytes) : std::string(bytes));
    }
    const std::string replies = options_.utf8 ? utf8Screen.TakeReplies() : screen.TakeReplies();
    if (options_.answersCursorReports && !replies.empty()) Send(replies);
  }

  // The port the door is to connect back to, on the loopback address only.
  bool Listen() {
    listenFd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listenFd_, 1) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return false;
    port_ = ntohs(address.sin_port);
    return true;
  }
  // The door's connection becomes the caller's end; none within the time
  // leaves the call without a line (the test then sees nothing arrive).
  void AcceptTheDoor() {
    pollfd incoming{listenFd_, POLLIN, 0};
    if (poll(&incoming, 1, 20000) <= 0) return;
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) TakeSocket(fd, !options_.rawLine);
  }

  Door32RunOptions options_;
  int listenFd_ = -1;
  int port_ = 0;
  std::string ptyName_;
  e2e::AvatarToAnsi avatar_;
};

}  // namespace door32_e2e
