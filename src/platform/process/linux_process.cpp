// LinuxProcess: directories, environment and the program's path on the host.
#include "platform/process/linux_process.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/files/dos_error.h"
#include "platform/files/dos_path.h"
#include "platform/process/door_directory.h"
#include "platform/process/path_search.h"
#include "platform/process/program_identity.h"
#include "platform/process/run_program.h"
#include "platform/process/signal_watch.h"
#include "platform/process/start_failure_log.h"

namespace {

std::string HostCurrentDir() {
  std::vector<char> buffer(PATH_MAX);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string ExecutablePath() {
  std::vector<char> buffer(PATH_MAX);
  const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

std::string AbsoluteProgramPath(std::string_view argv0, std::string_view startDir) {
  if (argv0.find('/') == std::string_view::npos) return {};
  std::string path = argv0.front() == '/' ? std::string() : std::string(startDir);
  // "." components and doubled slashes add nothing; ".." stays, since the
  // directory before it may be a link.
  std::size_t start = 0;
  while (start <= argv0.size()) {
    std::size_t end = argv0.find('/', start);
    if (end == std::string_view::npos) end = argv0.size();
    const std::string_view part = argv0.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (path.empty() || path.back() != '/') path += '/';
      path += part;
    }
    start = end + 1;
  }
  return path.empty() ? "/" : path;
}

std::string ProgramPathFor(std::string_view argv0, std::string_view doorDir) {
  const std::string startDir = HostCurrentDir();
  if (!doorDir.empty()) {
    const std::string_view name = ProgramName(argv0, "tvvantor");
    return AbsoluteProgramPath(std::string(doorDir) + "/" + std::string(name), startDir);
  }
  std::string path = AbsoluteProgramPath(argv0, startDir);
  if (path.empty()) {
    const char* searchPath = std::getenv("PATH");
    path = FindOnSearchPath(argv0, searchPath ? std::optional<std::string>(searchPath) : std::nullopt, startDir);
  }
  // Started by a name no directory of PATH holds (exec with a made-up argv[0]).
  return path.empty() ? ExecutablePath() : path;
}

std::string DoorDirectoryFromCommandLine(std::string_view argv0, std::string_view doorDir) {
  return DoorDirectoryFor(ProgramPathFor(argv0, doorDir), !doorDir.empty());
}

LinuxProcess::LinuxProcess(std::string_view argv0, std::string_view doorDir, std::string dropFile)
    : lastDir_(HostCurrentDir()),
      programPath_(ProgramPathFor(argv0, doorDir)),
      doorDirectory_(DoorDirectoryFor(programPath_, !doorDir.empty())),
      dropFile_(std::move(dropFile)) {
  signal_watch::Install();
}

LinuxProcess::~LinuxProcess() {
  for (const std::string& reason : toldAtExit_) TellStartFailure(reason);
}

std::optional<std::string> LinuxProcess::DropFilePath() {
  if (dropFile_.empty()) return std::nullopt;
  return dropFile_;
}

void LinuxProcess::ReportStartFailure(std::string_view reason) {
  AppendStartFailureLog(doorDirectory_, reason);
  toldAtExit_.emplace_back(reason);
}

void LinuxProcess::ReportStartWarning(std::string_view reason) { toldAtExit_.emplace_back(reason); }

std::string LinuxProcess::UserName() {
  const uid_t uid = ::geteuid();
  std::vector<char> buffer(1024);
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE) buffer.resize(buffer.size() * 2);
  return found != nullptr ? std::string(found->pw_name) : "uid " + std::to_string(uid);
}

std::string LinuxProcess::CurrentDir() {
  std::string now = HostCurrentDir();
  if (!now.empty()) lastDir_ = now;
  return lastDir_;
}

int LinuxProcess::ChangeDir(std::string_view dosPath) {
  HostPath target = ResolveDosPath(dosPath, *this);
  if (target.error != dos_error::kNone) return target.error;
  if (::chdir(target.path.c_str()) != 0) return DosErrorFromErrno(errno, IoOperation::Directory);
  lastDir_ = target.path;
  return dos_error::kNone;
}

std::optional<std::string> LinuxProcess::GetEnv(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

int LinuxProcess::Run(const std::vector<std::string>& argv) {
  signal_watch::IgnoreInterrupts(true);
  const int status = RunProgram(argv);
  signal_watch::IgnoreInterrupts(false);
  return status;
}

bool LinuxProcess::TerminationRequested() { return signal_watch::TerminationRequested(); }
bool LinuxProcess::HangUpSignalled() { return signal_watch::HangUpSignalled(); }
