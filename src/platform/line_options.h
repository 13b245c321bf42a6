// LineOptions: how the caller's line is handed to the door on the command line.
#pragma once

#include <string>

enum class LineKind {
  Serial,  // default: the COM port named in DORINFO1.DEF
  Socket,  // --socket FD: an inherited, connected telnet socket
  Stdio,   // --stdio: raw bytes on standard input and output
};

struct LineOptions {
  LineKind kind = LineKind::Serial;
  int socketFd = -1;
  bool raw = false;  // --raw with --socket: the BBS speaks telnet itself
  int attachNode = 0;  // --attach N: watch node N's headless door instead (0: not asked)
  bool utf8 = false;   // --utf8: the caller's terminal reads and sends UTF-8, not code page 437
  // --door-dir DIR: the door's own directory (display files, listings, lock,
  // log), for a binary that does not sit in it; empty: the program's directory.
  std::string doorDir{};
};
