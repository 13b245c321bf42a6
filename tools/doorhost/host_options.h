// The command line of doorhost: where the sample BBS lives, which programs to
// run, how many nodes to offer and what the guest callers get.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HostOptions {
  int port = 2323;            // 0: any free port, reported when listening
  std::string bbsDir;         // the installation, written at start
  std::string doorBinary;     // default: tvvantor beside doorhost
  std::string raSetupBinary;  // default: ra-setup beside doorhost
  std::string doorFiles;      // display and listings files copied in once; default: the installed ones
  int nodes = 100;            // nodes 1 to this many
  int timeLeft = 60;          // minutes each guest caller may stay
  std::string emulation = "ansi";  // the guests' terminal: ansi, avatar or plain
  std::string charset = "cp437";   // what the guests' terminal shows: cp437, utf8, or auto (each door asks)
};

struct HostCommandLine {
  HostOptions options;
  bool help = false;
  bool version = false;
  // Empty when the arguments were understood; otherwise what was wrong.
  std::string error;
};

// args are the arguments after the program name; programDir is the directory
// doorhost was started from, where the default door and fixture writer live
// (the fixture writer named raSetupName: installed, it is tvvantor-ra-setup).
HostCommandLine ParseHostCommandLine(const std::vector<std::string>& args, const std::string& programDir,
                                     const std::string& raSetupName = "ra-setup");

// program: the name doorhost was started by.
std::string HostUsage(std::string_view program);
