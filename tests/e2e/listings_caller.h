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

#include "caller_end.h"
#include "listings_avatar_to_ansi.h"
#include "util/cp437.h"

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
  // What the terminal answers (a cursor position report), since last asked.
  std::string TakeReplies() {
    std::string replies;
    char buffer[256];
    for (std::size_t got; (got = vterm_output_read(vt_, buffer, sizeof buffer)) > 0;) replies.append(buffer, got);
    return replies;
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
class DoorCall : public CallerEnd {
 public:
  DoorCall(const std::string& installation, const DoorRunOptions& options) : options_(options) {
    const int door = options.line == CallerLine::Socket ? OpenSocketLine() : OpenPipeLine();
    const int errWrite = OpenErrorPipe();
    if (door < 0 || errWrite < 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fd_);
      if (writeFd_ >= 0) close(writeFd_);
      close(errFd_);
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
      dup2(errWrite, 2);
      if (options.fileSizeLimit > 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
        rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (chdir(node.c_str()) != 0) _exit(126);
      clearenv();
      setenv("PATH", "/usr/bin:/bin", 1);
      setenv("RA", (installation + "/RA").c_str(), 1);
      // Viewers are served from the installation, so doors of tests run
      // side by side never meet at one node's socket.
      setenv("XDG_RUNTIME_DIR", installation.c_str(), 1);
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(door);
    close(errWrite);
    if (stdinOfDoor_ >= 0) close(stdinOfDoor_);
  }

  // Reads the door's output until the condition holds on the caller's
  // screen; false when the door ends or 20 seconds pass first.
  bool WaitFor(const std::function<bool(const CallerScreen&)>& condition) {
    return WaitUntil([&] { return condition(screen); });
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

  CallerScreen screen;

 private:
  void Show(std::string_view bytes) override {
    screen.Feed(options_.terminal == CallerTerminal::Avatar ? avatar_.Feed(bytes) : std::string(bytes));
  }

  DoorRunOptions options_;
  AvatarToAnsi avatar_;
};

}  // namespace e2e
