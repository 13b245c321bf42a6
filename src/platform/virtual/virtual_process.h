// VirtualProcess: a Process for tests: an in-memory current directory over
// real host directories, a settable environment and program path, programs
// recorded instead of run, and signal flags a test sets by hand.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/process.h"

class VirtualProcess : public Process {
 public:
  // Starts in `currentDir` (a host path; "/" when empty).
  explicit VirtualProcess(std::string currentDir = "/");

  std::string CurrentDir() override { return currentDir_; }
  // Resolved like every DOS path; succeeds only when the host directory exists.
  int ChangeDir(std::string_view dosPath) override;
  std::optional<std::string> GetEnv(std::string_view name) override;
  std::string ProgramPath() override { return programPath_; }
  std::optional<std::string> DropFilePath() override { return dropFilePath_; }
  // The program's directory unless SetDoorDirectory said otherwise.
  std::string DoorDirectory() override;
  void ReportStartFailure(std::string_view reason) override { startFailures_.emplace_back(reason); }
  void ReportStartWarning(std::string_view reason) override { startWarnings_.emplace_back(reason); }
  std::string UserName() override { return userName_; }
  // What SetDescriptor gave fd; a descriptor never set is closed.
  DescriptorFacts Descriptor(int fd) override;
  // Records argv and returns the status set by SetRunStatus (0 unless set).
  int Run(const std::vector<std::string>& argv) override;
  bool TerminationRequested() override { return terminationRequested_; }
  bool HangUpSignalled() override { return hangUpSignalled_; }

  void SetCurrentDir(std::string hostPath) { currentDir_ = std::move(hostPath); }
  void SetEnv(const std::string& name, std::string value) { env_[name] = std::move(value); }
  void UnsetEnv(const std::string& name) { env_.erase(name); }
  void SetProgramPath(std::string path) { programPath_ = std::move(path); }
  // "" for a door without a door directory.
  void SetDoorDirectory(std::string dir) { doorDirectory_ = std::move(dir); }
  void SetUserName(std::string name) { userName_ = std::move(name); }
  void SetDropFilePath(std::string path) { dropFilePath_ = std::move(path); }
  void SetRunStatus(int status) { runStatus_ = status; }
  void SetTerminationRequested(bool on) { terminationRequested_ = on; }
  void SetHangUpSignalled(bool on) { hangUpSignalled_ = on; }
  void SetDescriptor(int fd, const DescriptorFacts& facts) { descriptors_[fd] = facts; }

  // Every argv given to Run, oldest first, and the directory each ran in.
  const std::vector<std::vector<std::string>>& runs() const { return runs_; }
  const std::vector<std::string>& runDirs() const { return runDirs_; }
  // Every start-up failure reported, oldest first.
  const std::vector<std::string>& startFailures() const { return startFailures_; }
  // Every warning for the sysop, oldest first.
  const std::vector<std::string>& startWarnings() const { return startWarnings_; }

 private:
  std::string currentDir_;
  std::map<std::string, std::string, std::less<>> env_;
  std::string programPath_ = "/usr/local/bin/tvvantor";
  int runStatus_ = 0;
  bool terminationRequested_ = false;
  bool hangUpSignalled_ = false;
  std::vector<std::vector<std::string>> runs_;
  std::vector<std::string> runDirs_;
  std::optional<std::string> dropFilePath_;
  std::vector<std::string> startFailures_;
  std::vector<std::string> startWarnings_;
  std::optional<std::string> doorDirectory_;
  std::string userName_ = "bbs";
  std::map<int, DescriptorFacts> descriptors_;
};
