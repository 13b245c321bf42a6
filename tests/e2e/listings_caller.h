// A caller of the built door for the end-to-end tests: the door started as
// a BBS starts it (in the node directory, the caller on --stdio pipes or on
// a --socket socket pair spoken to in telnet), and the caller's screen
// decoded by libvterm (AVATAR turned into ANSI first). Screen columns and
// rows count from 1 here.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>
#include <libtelnet.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "listings_avatar_to_ansi.h"
#include "platform/cp437.h"

namespace e2e {

enum class CallerLine { Stdio, Socket };
enum class CallerTerminal { Ansi, Avatar, Plain };

// The caller's 80x25 screen.
class CallerScreen {
 public:
  CallerScreen() : vt_(vterm_new(25, 80)) {
    vterm_set_utf8(vt_, 1);
    VTermState* state = vterm_obtain_state(vt_);
    vterm_state_set_bold_highbright(state, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~CallerScreen() { vterm_free(vt_); }
  CallerScreen(const CallerScreen&) = delete;
  CallerScreen& operator=(const CallerScreen&) = delete;

  // ANSI text in code page 437.
  void Feed(std::string_view bytes) {
    const std::string utf8 = Cp437TextToUtf8(bytes);
    vterm_input_write(vt_, utf8.data(), utf8.size());
  }
  // `length` cells from (column, row), as code page 437.
  std::string Text(int column, int row, int length) const {
    std::string text;
    for (int c = column; c < column + length && c <= 80; ++c) {
      const VTermScreenCell cell = Cell(c, row);
      const char32_t ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      text += static_cast<char>(UnicodeToCp437(ch).value_or('?'));
    }
    return text;
  }
  std::string Row(int row) const { return Text(1, row, 80); }
  // The PC colour (0..15) of a cell's foreground and background.
  int Foreground(int column, int row) const { return PcColour(Cell(column, row).fg, Cell(column, row).attrs.bold); }
  int Background(int column, int row) const { return PcColour(Cell(column, row).bg, false) & 7; }
  // Where the text is found on the screen, {0, 0} when it is not.
  std::pair<int, int> Find(const std::string& text) const {
    for (int row = 1; row <= 25; ++row) {
      const std::size_t at = Row(row).find(text);
      if (at != std::string::npos) return {static_cast<int>(at) + 1, row};
    }
    return {0, 0};
  }
  std::pair<int, int> Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.col + 1, pos.row + 1};
  }
  std::string Dump() const {
    std::string all;
    for (int row = 1; row <= 25; ++row) all += Cp437ToUtf8(Row(row)) + "\n";
    return all;
  }

 private:
  VTermScreenCell Cell(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  static int PcColour(const VTermColor& colour, bool bold) {
    static constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour)) return bold ? 15 : 7;
    if (VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
    if (!VTERM_COLOR_IS_INDEXED(&colour)) return -1;
    const int index = colour.indexed.idx;
    return kPcOfAnsi[index & 7] + (index & 8);
  }

  VTerm* vt_;
  VTermScreen* screen_;
};

struct DoorRunOptions {
  CallerLine line = CallerLine::Stdio;
  CallerTerminal terminal = CallerTerminal::Ansi;
  int node = 1;
  // A file-size limit for the door's process (0: none), to show a full disk.
  rlim_t fileSizeLimit = 0;
  // The door's program directory (the listings files); empty: the
  // installation's DOOR directory.
  std::string programDir;
};

// One call of the door, from start to exit.
class DoorCall {
 public:
  DoorCall(const std::string& installation, const DoorRunOptions& options) : options_(options) {
    int door = -1;
    if (options.line == CallerLine::Socket) {
      int pair[2];
      if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return;
      fd_ = pair[0];
      door = pair[1];
      telnet_ = telnet_init(kTelopts, &DoorCall::OnTelnet, 0, this);
    } else {
      int toDoor[2], fromDoor[2];
      if (pipe(toDoor) != 0 || pipe(fromDoor) != 0) return;
      fd_ = fromDoor[0];
      writeFd_ = toDoor[1];
      stdinOfDoor_ = toDoor[0];
      door = fromDoor[1];
    }
    int errPipe[2];
    if (pipe(errPipe) != 0) return;
    errFd_ = errPipe[0];
    pid_ = fork();
    if (pid_ == 0) {
      close(fd_);
      if (writeFd_ >= 0) close(writeFd_);
      close(errPipe[0]);
      const std::string node = installation + "/NODE" + std::to_string(options.node);
      const std::string programDir = options.programDir.empty() ? installation + "/DOOR" : options.programDir;
      std::vector<std::string> argv = {programDir + "/tvvantor"};
      const int null = open("/dev/null", O_RDWR);
      if (options.line == CallerLine::Socket) {
        dup2(null, 0);
        dup2(null, 1);
        argv.push_back("--socket");
        argv.push_back(std::to_string(door));
      } else {
        dup2(stdinOfDoor_, 0);
        dup2(door, 1);
        argv.push_back("--stdio");
      }
      dup2(errPipe[1], 2);
      if (options.fileSizeLimit > 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (chdir(node.c_str()) != 0) _exit(126);
      clearenv();
      setenv("PATH", "/usr/bin:/bin", 1);
      setenv("RA", (installation + "/RA").c_str(), 1);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(door);
    close(errPipe[1]);
    if (stdinOfDoor_ >= 0) close(stdinOfDoor_);
  }
  ~DoorCall() {
    if (pid_ > 0 && !finished_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (telnet_ != nullptr) telnet_free(telnet_);
    for (int fd : {fd_, writeFd_, errFd_}) if (fd >= 0) close(fd);
  }
  DoorCall(const DoorCall&) = delete;
  DoorCall& operator=(const DoorCall&) = delete;

  // Reads the door's output until the condition holds on the caller's
  // screen; false when the door ends or 20 seconds pass first.
  bool WaitFor(const std::function<bool(const CallerScreen&)>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition(screen)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) return condition(screen);
    }
    return true;
  }
  bool WaitForText(const std::string& text) {
    return WaitFor([&](const CallerScreen& s) { return s.Find(text).first != 0; });
  }
  bool WaitForTextAt(const std::string& text, int column, int row) {
    return WaitFor([&](const CallerScreen& s) { return s.Text(column, row, static_cast<int>(text.size())) == text; });
  }
  bool WaitForCursor(int column, int row) {
    return WaitFor([&](const CallerScreen& s) { return s.Cursor() == std::make_pair(column, row); });
  }

  void Send(std::string_view keys) {
    if (telnet_ != nullptr) {
      telnet_send(telnet_, keys.data(), keys.size());
    } else {
      WriteAll(writeFd_, keys);
    }
  }

  // Reads to the end of the door's output and waits for it to exit, the
  // line still open (closing it would be a hang-up); the exit code, or
  // 128 + the signal, or -1 after 30 seconds (killed).
  int Finish() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && ReadSome(1000)) {
    }
    int status = 0;
    for (;;) {
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) break;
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
    for (ssize_t got; (got = read(errFd_, buffer, sizeof buffer)) > 0;) standardError_.append(buffer, static_cast<std::size_t>(got));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& StandardError() const { return standardError_; }
  // Everything the door sent, as it came off the line.
  const std::string& Received() const { return received_; }

  CallerScreen screen;

 private:
  static constexpr telnet_telopt_t kTelopts[] = {
      {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
      {TELNET_TELOPT_ECHO, TELNET_WONT, TELNET_DO},
      {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
      {-1, 0, 0},
  };

  static void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t put = write(fd, bytes.data(), bytes.size());
      if (put <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }
  static void OnTelnet(telnet_t*, telnet_event_t* event, void* user) {
    auto* self = static_cast<DoorCall*>(user);
    if (event->type == TELNET_EV_DATA) self->Show({event->data.buffer, event->data.size});
    if (event->type == TELNET_EV_SEND) WriteAll(self->fd_, {event->data.buffer, event->data.size});
  }
  void Show(std::string_view bytes) {
    received_ += bytes;
    screen.Feed(options_.terminal == CallerTerminal::Avatar ? avatar_.Feed(bytes) : std::string(bytes));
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

  DoorRunOptions options_;
  pid_t pid_ = -1;
  int fd_ = -1, writeFd_ = -1, errFd_ = -1, stdinOfDoor_ = -1;
  telnet_t* telnet_ = nullptr;
  AvatarToAnsi avatar_;
  std::string received_;
  std::string standardError_;
  bool eof_ = false;
  bool finished_ = false;
};

}  // namespace e2e
