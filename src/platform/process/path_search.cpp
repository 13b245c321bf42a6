// Searching PATH for a program as execvp(3) does.
#include "platform/process/path_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/process/linux_process.h"

namespace {

// What execvp uses when PATH is not set at all.
std::string DefaultSearchPath() {
  const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/bin:/usr/bin";
  std::string path(size, '\0');
  ::confstr(_CS_PATH, path.data(), size);
  path.resize(size - 1);
  return path;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindOnSearchPath(std::string_view name, std::optional<std::string_view> searchPath,
                             std::string_view startDir) {
  if (name.empty()) return {};
  const std::string dirs = searchPath ? std::string(*searchPath) : DefaultSearchPath();
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = end == start ? std::string(".") : dirs.substr(start, end - start);
    const std::string candidate = AbsoluteProgramPath(dir + "/" + std::string(name), startDir);
    if (IsExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}
