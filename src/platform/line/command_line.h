// The door's command line: how the BBS hands over the caller's line.
//   (none)               serial line from DORINFO1.DEF
//   --socket FD          an inherited, connected telnet socket
//   --socket FD --raw    the same socket when the BBS speaks telnet itself
//   --stdio              raw bytes on standard input and output
//   --utf8               with any of the above: the caller's terminal speaks UTF-8
//   --attach NODE        no door: a sysop's viewer of a headless door's node
//   --connect HOST:PORT  connect to the port the BBS offers, telnet on it
//   --raw                with any socket (--socket, --connect, the drop file's): no telnet
//   --drop-file PATH     DOOR32.SYS, or the drop files' directory, when not started there
//   --utf8-keys          only the caller's keys come in UTF-8; the BBS converts the output
//   --charset SET        cp437 (the default), utf8 (as --utf8) or auto: ask the caller's terminal
//   --door-dir DIR       with any form of the door: its own directory
//   --headless           with any form of the door: no local screen, the viewer served
//   --help, --version    no door: the usage or the version on standard output
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/line/line_options.h"

struct CommandLine {
  LineOptions options;
  // Empty when the arguments were understood; otherwise what was wrong and
  // the usage, ready for the caller to print.
  std::string error;
  bool ok() const { return error.empty(); }
  bool helpAsked = false;     // --help: print UsageText() and run nothing
  bool versionAsked = false;  // --version: print VersionText() (program_identity.h) and run nothing
};

// args are the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);
CommandLine ParseCommandLine(int argc, char** argv);

std::string UsageText();
