// LinuxProcess: the door's own process on the host: directories (through the
// DOS path resolver), environment, the program's path, running programs
// without a shell, and the flags the signal handlers set.
#pragma once

#include <string>
#include <vector>

#include "platform/process/process.h"

class LinuxProcess : public Process {
 public:
  // argv0 is the path the program was started by. A doorDir (--door-dir)
  // stands in for the program's own directory: the program path is then
  // argv0's name in it. dropFile is --drop-file's path ("" when not given).
  // Installs the signal handlers (signal_watch.h) and notes the start directory.
  explicit LinuxProcess(std::string_view argv0, std::string_view doorDir = {}, std::string dropFile = {});
  // Tells the warnings and the start-up failures on standard error, after
  // the console has given the terminal back (standard error may be that
  // terminal).
  ~LinuxProcess() override;

  std::string CurrentDir() override;
  int ChangeDir(std::string_view dosPath) override;
  std::optional<std::string> GetEnv(std::string_view name) override;
  std::string ProgramPath() override { return programPath_; }
  std::optional<std::string> DropFilePath() override;
  std::string DoorDirectory() override { return doorDirectory_; }
  // Logged at once; told on standard error as the process ends.
  void ReportStartFailure(std::string_view reason) override;
  // Told on standard error as the process ends.
  void ReportStartWarning(std::string_view reason) override;
  // The effective user's login name, or "uid N" when it has none.
  std::string UserName() override;
  DescriptorFacts Descriptor(int fd) override { return FactsOfDescriptor(fd); }
  // While the program runs, SIGINT from the terminal belongs to it and does
  // not end the door (as system(3) does); the child starts with default
  // signal handling and an empty signal mask.
  int Run(const std::vector<std::string>& argv) override;
  bool TerminationRequested() override;
  bool HangUpSignalled() override;

 private:
  std::string lastDir_;  // what CurrentDir reports if the directory vanishes
  std::string programPath_;
  std::string doorDirectory_;
  std::string dropFile_;
  std::vector<std::string> toldAtExit_;
};

// The program's path as LinuxProcess finds it from argv[0] and --door-dir.
std::string ProgramPathFor(std::string_view argv0, std::string_view doorDir = {});
// The door's directory as LinuxProcess finds it (door_directory.h).
std::string DoorDirectoryFromCommandLine(std::string_view argv0, std::string_view doorDir);

// argv[0] made absolute against startDir without resolving links ("./door"
// becomes "<startDir>/door"); empty when argv0 has no slash, because the
// shell then found the program on PATH (path_search.h).
std::string AbsoluteProgramPath(std::string_view argv0, std::string_view startDir);
