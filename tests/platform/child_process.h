// RunInChild: runs a check in a forked child, for what changes the whole
// process (signal handlers and their flags, the current directory, limits)
// and must not leak into the other tests. The check returns 0 when it holds,
// else a number saying which step failed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

inline int RunInChild(const std::function<int()>& check) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) ::_exit(check());
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}
