// Running the built door and the fixture writer as a BBS would: a program
// started in a directory with a given environment, standard input from
// /dev/null (so the door's console is headless), its output captured.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace e2e {

struct Outcome {
  int exitCode = -1;
  std::string standardOutput;
  std::string standardError;
};

// Reads both pipes to their ends, whichever has data, so neither can fill.
inline void Drain(int outFd, int errFd, Outcome& outcome) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* into[2] = {&outcome.standardOutput, &outcome.standardError};
  int open = 2;
  while (open > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

// A program started and not yet waited for.
struct Running {
  pid_t pid = -1;
  int outFd = -1;
  int errFd = -1;
};

inline Running StartProgram(const std::vector<std::string>& argv, const std::string& dir,
                            const std::map<std::string, std::string>& env) {
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(126);
    clearenv();
    setenv("PATH", "/usr/bin:/bin", 1);
    for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  return {child, outPipe[0], errPipe[0]};
}

// Reads the program's output to its end and waits for it to exit.
inline Outcome Finish(const Running& running) {
  Outcome outcome;
  if (running.pid < 0) return outcome;
  Drain(running.outFd, running.errFd, outcome);
  int status = 0;
  waitpid(running.pid, &status, 0);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

inline Outcome RunProgram(const std::vector<std::string>& argv, const std::string& dir,
                          const std::map<std::string, std::string>& env) {
  return Finish(StartProgram(argv, dir, env));
}

}  // namespace e2e
