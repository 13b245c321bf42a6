// Start-up failures on standard error and in the start-up log.
#include "platform/process/start_failure_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/process/standard_error_use.h"

namespace {
std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S ", &local);
  return text;
}

void WriteWhole(int fd, const std::string& line) {
  std::string_view rest = line;
  while (!rest.empty()) {
    const ssize_t put = write(fd, rest.data(), rest.size());
    if (put <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
}
}  // namespace

void AppendStartFailureLog(std::string_view doorDirectory, std::string_view reason) {
  if (doorDirectory.empty()) return;
  std::string path(doorDirectory);
  if (!path.ends_with('/')) path += '/';
  path += kStartFailureLogName;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // One write, so lines from nodes failing at once do not interleave.
  WriteWhole(fd, Stamp() + std::string(reason) + "\n");
  close(fd);
}

void TellStartFailure(std::string_view reason) {
  if (MessagesMayGoToStandardError()) WriteWhole(STDERR_FILENO, "tvvantor: " + std::string(reason) + "\n");
}
