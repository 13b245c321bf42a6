// doorhost's loop over the listening socket and its signals (read through a
// signalfd, so no handler runs between a fork and an exec).
#include "door_host.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "spawn.h"
#include "user_on_lines.h"

namespace {

constexpr int kExitFailed = 1;
// How long the doors get to end in order after SIGTERM before they are killed.
constexpr auto kStopGrace = std::chrono::seconds(10);

sigset_t HostSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  return set;
}

// The installation's directory as the doors are given it: absolute (they
// run in other directories) and without a trailing slash.
std::string AbsoluteRoot(const std::string& dir) {
  std::string root = std::filesystem::absolute(dir).lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

// ra-setup prints nothing on success; what it says on failure goes to
// standard error, which doorhost's children share.
SpawnRequest FixtureWriterRun(std::vector<std::string> argv, const std::vector<std::string>& environment) {
  SpawnRequest request;
  request.argv = std::move(argv);
  request.environment = environment;
  request.silenceOutput = true;
  return request;
}

// The door on the caller's socket in the node's start directory, in a
// session of its own, its console headless.
SpawnRequest DoorRun(const HostOptions& options, const HostLayout& layout, int node, int socket,
                     const std::vector<std::string>& environment) {
  SpawnRequest request;
  request.argv = DoorCommand(options, layout);
  request.directory = layout.NodeDir(node);
  request.environment = DoorEnvironment(layout, environment);
  request.handOver = socket;
  request.handOverAs = kDoorSocketFd;
  request.newSession = true;
  request.silenceOutput = true;
  return request;
}

std::string EndText(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  return std::string("ended by signal ") + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
}

}  // namespace

DoorHost::DoorHost(const HostOptions& options, std::vector<std::string> environment, std::string program,
                   std::FILE* report, std::FILE* errors)
    : options_(options),
      layout_(LayoutOf(AbsoluteRoot(options.bbsDir))),
      environment_(std::move(environment)),
      program_(std::move(program)),
      report_(report),
      errors_(errors),
      nodes_(options.nodes) {}

DoorHost::~DoorHost() {
  if (listener_.fd >= 0) ::close(listener_.fd);
  if (signalFd_ >= 0) ::close(signalFd_);
}

void DoorHost::Tell(std::FILE* to, const std::string& line) {
  std::fprintf(to, "%s: %s\n", program_.c_str(), line.c_str());
  std::fflush(to);
}

bool DoorHost::WriteInstallation() {
  std::error_code ec;
  const bool copyDoorFiles = !std::filesystem::exists(layout_.ListingPath(), ec);
  std::string error;
  const int code = RunToEnd(FixtureWriterRun(InstallationCommand(options_, layout_, copyDoorFiles), environment_), error);
  if (code != 0) {
    ReportError("cannot write the installation in " + layout_.root + (error.empty() ? "" : ": " + error));
    return false;
  }
  // Every node's line is in USERON.BBS from the start, free.
  for (int node = 1; node <= options_.nodes; ++node) {
    error = FreeLine(layout_.UserOnPath(), node);
    if (!error.empty()) {
      ReportError(error);
      return false;
    }
  }
  return true;
}

int DoorHost::Run() {
  const sigset_t signals = HostSignals();
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
  signalFd_ = ::signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);
  if (signalFd_ < 0) {
    ReportError(std::string("cannot read signals: ") + std::strerror(errno));
    return kExitFailed;
  }
  if (!WriteInstallation()) return kExitFailed;
  std::string error;
  listener_ = Listen(options_.port, error);
  if (listener_.fd < 0) {
    ReportError(error);
    return kExitFailed;
  }
  Report("listening on 127.0.0.1:" + std::to_string(listener_.port) + ", nodes 1 to " +
         std::to_string(options_.nodes) + ", BBS in " + layout_.root);
  for (;;) {
    pollfd watched[2] = {{listener_.fd, POLLIN, 0}, {signalFd_, POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0 && errno != EINTR) break;
    if (watched[1].revents != 0 && ReadSignals()) break;
    ReapDoors();
    if (watched[0].revents != 0) AcceptCallers();
  }
  StopAllDoors();
  Report("stopped");
  return 0;
}

bool DoorHost::ReadSignals() {
  bool stop = false;
  signalfd_siginfo info;
  while (::read(signalFd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    if (info.ssi_signo != SIGCHLD) stop = true;
  }
  return stop;
}

void DoorHost::AcceptCallers() {
  for (;;) {
    const Accepted caller = AcceptCaller(listener_.fd);
    if (caller.fd < 0) return;
    // Doors end while a backlog is taken in: their nodes are free for the
    // callers still waiting.
    ReapDoors();
    SeatCaller(caller);
    ::close(caller.fd);  // the door has its own copy
  }
}

bool DoorHost::PrepareNode(int node, std::string& error) {
  const int code = RunToEnd(FixtureWriterRun(GuestDropFilesCommand(options_, layout_, node), environment_), error);
  if (code != 0) {
    if (error.empty()) error = "ra-setup ended with exit code " + std::to_string(code);
    return false;
  }
  error = PutGuestOnLine(layout_.UserOnPath(), node, GuestOn(node));
  return error.empty();
}

void DoorHost::SeatCaller(const Accepted& caller) {
  const std::optional<int> node = nodes_.Take();
  if (!node) {
    SendNotice(caller.fd, "All nodes are busy; please call again later.\r\n");
    Report("turned away " + caller.peer + ": all " + std::to_string(options_.nodes) + " nodes busy");
    return;
  }
  std::string error;
  pid_t door = -1;
  if (PrepareNode(*node, error)) {
    door = Spawn(DoorRun(options_, layout_, *node, caller.fd, environment_), error);
  }
  if (door < 0) {
    SendNotice(caller.fd, "This node cannot take a call just now.\r\n");
    ReportError("node " + std::to_string(*node) + ": cannot start the door for " + caller.peer + ": " + error);
    FreeLine(layout_.UserOnPath(), *node);
    nodes_.Free(*node);
    return;
  }
  doors_[door] = *node;
  Report("node " + std::to_string(*node) + ": " + GuestOn(*node).name + " from " + caller.peer + ", door " +
         std::to_string(door));
}

void DoorHost::ReapDoors() {
  int status = 0;
  pid_t ended;
  while ((ended = ::waitpid(-1, &status, WNOHANG)) > 0) {
    const auto door = doors_.find(ended);
    if (door == doors_.end()) continue;
    const int node = door->second;
    doors_.erase(door);
    const std::string error = FreeLine(layout_.UserOnPath(), node);
    if (!error.empty()) ReportError(error);
    nodes_.Free(node);
    Report("node " + std::to_string(node) + ": door ended, " + EndText(status));
  }
}

void DoorHost::StopAllDoors() {
  if (listener_.fd >= 0) {
    ::close(listener_.fd);
    listener_.fd = -1;
  }
  for (const auto& [pid, node] : doors_) ::kill(pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopGrace;
  while (!doors_.empty() && std::chrono::steady_clock::now() < deadline) {
    pollfd watched = {signalFd_, POLLIN, 0};
    ::poll(&watched, 1, 100);
    ReadSignals();
    ReapDoors();
  }
  for (const auto& [pid, node] : doors_) {
    ReportError("node " + std::to_string(node) + ": door " + std::to_string(pid) + " did not stop; killed");
    ::kill(pid, SIGKILL);
  }
  while (!doors_.empty()) {
    const pid_t ended = ::waitpid(-1, nullptr, 0);
    if (ended < 0) break;
    doors_.erase(ended);
  }
}
