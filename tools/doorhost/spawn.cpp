// fork/execve for doorhost's children. Between fork and exec the child calls
// only async-signal-safe functions; everything is prepared before the fork.
#include "spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Exit code of a child that could not become the program (as a shell has it).
constexpr int kCannotExecute = 127;

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// In the child: the descriptors, the directory and the signal state the
// program starts with.
[[noreturn]] void BecomeProgram(const SpawnRequest& request, char* const* argv, char* const* envp) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);  // doorhost blocks the signals it reads
  ::signal(SIGPIPE, SIG_DFL);                 // and ignores this one for itself
  if (request.newSession) setsid();
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, STDIN_FILENO);
    if (request.silenceOutput) ::dup2(null, STDOUT_FILENO);
  }
  int lowestToClose = STDERR_FILENO + 1;
  if (request.handOver >= 0 && request.handOverAs >= 0) {
    if (request.handOver == request.handOverAs) {
      ::fcntl(request.handOverAs, F_SETFD, 0);  // keep it across exec
    } else {
      ::dup2(request.handOver, request.handOverAs);  // the copy is not close-on-exec
    }
    if (request.handOverAs >= lowestToClose) lowestToClose = request.handOverAs + 1;
  }
  ::close_range(static_cast<unsigned>(lowestToClose), ~0U, 0);
  if (!request.directory.empty() && ::chdir(request.directory.c_str()) != 0) ::_exit(kCannotExecute);
  ::execve(argv[0], argv, envp);
  ::_exit(kCannotExecute);
}

}  // namespace

pid_t Spawn(const SpawnRequest& request, std::string& error) {
  if (request.argv.empty()) {
    error = "nothing to run";
    return -1;
  }
  std::vector<char*> argv = Pointers(request.argv);
  std::vector<char*> envp = Pointers(request.environment);
  const pid_t child = ::fork();
  if (child < 0) {
    error = std::string("cannot start ") + request.argv[0] + ": " + std::strerror(errno);
    return -1;
  }
  if (child == 0) BecomeProgram(request, argv.data(), envp.data());
  return child;
}

int RunToEnd(const SpawnRequest& request, std::string& error) {
  const pid_t child = Spawn(request, error);
  if (child < 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("lost ") + request.argv[0] + ": " + std::strerror(errno);
      return -1;
    }
  }
  if (WIFEXITED(status)) {
    if (WEXITSTATUS(status) == kCannotExecute) error = "cannot run " + request.argv[0];
    return WEXITSTATUS(status);
  }
  error = request.argv[0] + " ended by signal " + std::to_string(WTERMSIG(status));
  return -1;
}
