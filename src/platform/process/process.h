// Process: directories, environment, the program's own path, running programs
// and the requests from outside (signals) to stop or to count the line as lost.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/inherited_descriptor.h"

class Process {
 public:
  virtual ~Process() = default;

  virtual std::string CurrentDir() = 0;               // host path, no trailing slash
  virtual int ChangeDir(std::string_view dosPath) = 0; // DOS error number, 0 on success
  virtual std::optional<std::string> GetEnv(std::string_view name) = 0;
  // The path the program was started by, made absolute (links not resolved);
  // under a door directory named on the command line, its name in that
  // directory. The kit's program directory is this path's directory.
  virtual std::string ProgramPath() = 0;
  // --drop-file's PATH as given: the BBS's drop file, or their directory,
  // when the door is not started in the node's directory.
  virtual std::optional<std::string> DropFilePath() = 0;
  // The door's directory as a host path without a trailing slash: the one
  // named on the command line, or the program's own when the door's files
  // are there; empty when there is none (door_directory.h).
  virtual std::string DoorDirectory() = 0;
  // Tells the sysop why the door ends before the call (with what was
  // tried): standard error, and the start-up log in the door's directory
  // when there is one.
  virtual void ReportStartFailure(std::string_view reason) = 0;
  // Tells the sysop on standard error of a fault found at start-up that the
  // door goes on with (the caller still served); the caller of this logs it.
  virtual void ReportStartWarning(std::string_view reason) = 0;
  // The name of the user the door runs as, for messages about permissions.
  virtual std::string UserName() = 0;
  // What descriptor fd of the process is, learnt without reading from it.
  virtual DescriptorFacts Descriptor(int fd) = 0;
  // A problem the door goes on after (a save the disk refused), told the
  // sysop the same way: the start-up log beside the program at once, and
  // standard error when the door ends, once the caller's line is let go.
  virtual void ReportProblem(std::string_view reason) { ReportStartFailure(reason); }

  // Runs a program without a shell: argv[0] is looked up on PATH when it has
  // no slash. Returns its exit status, or -1 when it could not be started.
  virtual int Run(const std::vector<std::string>& argv) = 0;

  // Set from a signal: SIGTERM or SIGINT asks the door to end in order.
  virtual bool TerminationRequested() = 0;
  // Set from a signal: SIGHUP means the caller is gone. (SIGPIPE is
  // ignored: a write to a closed line fails with EPIPE instead.)
  virtual bool HangUpSignalled() = 0;
};
