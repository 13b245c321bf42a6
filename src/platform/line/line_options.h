// LineOptions: how the caller's line is handed to the door on the command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class LineKind {
  Serial,  // default: the COM port named in DORINFO1.DEF
  Socket,  // --socket FD: an inherited, connected telnet socket
  Stdio,   // --stdio: raw bytes on standard input and output
};

// --connect HOST:PORT: the port the BBS offers for the door to connect back to.
struct ConnectTarget {
  std::string host;
  std::uint16_t port = 0;
};

struct LineOptions {
  LineKind kind = LineKind::Serial;
  int socketFd = -1;  // with --connect, the socket once connected
  bool raw = false;  // --raw: the BBS speaks telnet itself on whichever socket carries the call
  int attachNode = 0;  // --attach N: watch node N's headless door instead (0: not asked)
  bool utf8 = false;   // --utf8: the caller's terminal reads and sends UTF-8, not code page 437
  bool utf8Keys = false;  // --utf8-keys: only the caller's keys arrive in UTF-8; the BBS converts the output
  bool charsetAuto = false;  // --charset auto: the caller's terminal is asked which of the two it shows
  std::optional<ConnectTarget> connect = std::nullopt;
  std::string dropFile = {};  // --drop-file PATH: DOOR32.SYS, or the directory of the drop files ("" when not given)
  // --headless: no local screen on any terminal; the sysop watches through
  // the viewer (--attach), as when the door has no terminal at all.
  bool headless = false;
  // --door-dir DIR: the door's own directory (display files, listings, lock,
  // log), for a binary that does not sit in it; empty: the program's directory.
  std::string doorDir{};
};
