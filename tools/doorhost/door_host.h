// DoorHost: doorhost's main loop. It writes the shared installation, listens,
// gives each caller the lowest free node with a guest's drop files, starts the
// door on the caller's socket and frees the node when the door ends. A
// termination signal stops every door in order (SIGTERM) before doorhost ends.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host_layout.h"
#include "host_options.h"
#include "listener.h"
#include "node_table.h"

class DoorHost {
 public:
  // Reports one line per event (listening, caller on a node, door ended) to
  // `report` and each failure to `errors`, every line starting with
  // "program: " and flushed at once so a script can follow it.
  DoorHost(const HostOptions& options, std::vector<std::string> environment, std::string program, std::FILE* report,
           std::FILE* errors);
  ~DoorHost();
  DoorHost(const DoorHost&) = delete;
  DoorHost& operator=(const DoorHost&) = delete;

  // Runs until a termination signal; the exit code for doorhost.
  int Run();

 private:
  bool WriteInstallation();
  void AcceptCallers();
  void SeatCaller(const Accepted& caller);
  bool PrepareNode(int node, std::string& error);
  void ReapDoors();
  void StopAllDoors();
  // Reads the signals waiting; true when one asks doorhost to end.
  bool ReadSignals();
  void Report(const std::string& line) { Tell(report_, line); }
  void ReportError(const std::string& line) { Tell(errors_, line); }
  void Tell(std::FILE* to, const std::string& line);

  HostOptions options_;
  HostLayout layout_;
  std::vector<std::string> environment_;
  std::string program_;
  std::FILE* report_;
  std::FILE* errors_;
  NodeTable nodes_;
  Listener listener_;
  int signalFd_ = -1;
  std::map<pid_t, int> doors_;  // running door -> its node
};
