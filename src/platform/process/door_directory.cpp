// Finding the door's directory from the program's path.
#include "platform/process/door_directory.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "platform/files/dos_path.h"

namespace {
struct CloseDirectory {
  void operator()(DIR* stream) const { ::closedir(stream); }
};

bool DirectoryHolds(const std::string& dir, std::string_view name) {
  std::unique_ptr<DIR, CloseDirectory> stream(::opendir(dir.c_str()));
  if (!stream) return false;
  while (const dirent* entry = ::readdir(stream.get())) {
    if (SameNameIgnoringCase(entry->d_name, name)) return true;
  }
  return false;
}

bool IsSymbolicLink(std::string_view path) {
  struct stat info {};
  return ::lstat(std::string(path).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}
}  // namespace

std::string DoorDirectoryFor(std::string_view programPath, bool doorDirGiven) {
  const std::size_t slash = programPath.rfind('/');
  if (slash == std::string_view::npos) return {};
  const std::string dir(slash == 0 ? std::string("/") : std::string(programPath.substr(0, slash)));
  if (doorDirGiven || DirectoryHolds(dir, kDoorDirectoryMark) || IsSymbolicLink(programPath)) return dir;
  return {};
}
