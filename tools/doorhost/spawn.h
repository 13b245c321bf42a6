// Starting the fixture writer and the doors as child processes, without a
// shell: fork and execve with the argument vector as given.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct SpawnRequest {
  std::vector<std::string> argv;         // argv[0] is the program's path
  std::string directory;                 // the child's current directory; empty: doorhost's
  std::vector<std::string> environment;  // NAME=VALUE, the child's whole environment
  // A descriptor handed to the child as `handOverAs` (-1: none). Every other
  // descriptor above standard error is closed, so no door holds another
  // caller's socket open after that caller has gone.
  int handOver = -1;
  int handOverAs = -1;
  // A session of its own: a signal to doorhost's terminal does not reach the
  // doors directly; doorhost stops them in order itself.
  bool newSession = false;
  bool silenceOutput = false;  // standard output to /dev/null (standard error stays)
};

// The child's process id, or -1 with `error` saying why.
pid_t Spawn(const SpawnRequest& request, std::string& error);

// Runs the request to its end: its exit code, or -1 with `error` set when it
// could not start or was ended by a signal.
int RunToEnd(const SpawnRequest& request, std::string& error);
