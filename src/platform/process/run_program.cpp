// RunProgram: fork, exec, wait; exec failures reported back through a pipe
// that closes by itself when exec succeeds.
#include "platform/process/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

[[noreturn]] void ExecChild(char* const* args, int reportFd) {
  // Ignored signals stay ignored across exec; the program must not inherit
  // the door's SIGPIPE, SIGINT or SIGXFSZ settings, nor a blocked signal.
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) std::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execvp(args[0], args);
  const int failure = errno;
  (void)!::write(reportFd, &failure, sizeof failure);
  ::_exit(127);
}

int WaitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return -1;
  // Everything the child needs is built before fork: it must not allocate.
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) ExecChild(args.data(), report[1]);
  ::close(report[1]);
  if (child < 0) {
    ::close(report[0]);
    return -1;
  }
  int failure = 0;
  ssize_t got;
  do got = ::read(report[0], &failure, sizeof failure);
  while (got < 0 && errno == EINTR);
  ::close(report[0]);
  const int status = WaitFor(child);
  return got == static_cast<ssize_t>(sizeof failure) ? -1 : status;
}
