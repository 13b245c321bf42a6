// LinuxFiles: the files that go with a file shared through a link, and the
// temporary that replaces a file in one rename, made safe against links
// planted in a directory every node's user may write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/files/dos_error.h"
#include "platform/files/dos_path.h"
#include "platform/files/linux_file_handle.h"
#include "platform/files/linux_files.h"

namespace {
constexpr mode_t kPermissionBits = 0777;

// Read-only as a directory search reports it (no write bit for anyone),
// which holds even for a door that the operating system would let write.
bool ReadOnly(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// The file a host path finally names, or the path itself when that is
// nothing (yet).
std::string FinalTarget(const std::string& host) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(host.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : host;
}
}  // namespace

int LinuxFiles::HostPathBeside(const std::string& host, std::string_view name, std::string& beside) {
  HostPath resolved = ResolveDosPath(HostParent(host) + "/" + std::string(name), process_);
  if (resolved.error != dos_error::kNone) return resolved.error;
  beside = std::move(resolved.path);
  return dos_error::kNone;
}

std::string LinuxFiles::BesideFinalTarget(std::string_view path, std::string_view name) {
  std::string host, beside;
  if (HostPathFor(path, host) != dos_error::kNone) return {};
  if (HostPathBeside(FinalTarget(host), name, beside) != dos_error::kNone) return {};
  return beside;
}

int LinuxFiles::WritableTarget(const std::string& host, std::string& target, mode_t& permissions) {
  target = FinalTarget(host);
  struct stat info;
  if (::stat(target.c_str(), &info) != 0) {
    return DosErrorFromErrno(errno, IoOperation::Open, HostDirectoryExists(HostParent(target)));
  }
  if (!S_ISREG(info.st_mode) || ReadOnly(info)) return dos_error::kAccessDenied;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return DosErrorFromErrno(errno, IoOperation::Open);
  permissions = info.st_mode & kPermissionBits;
  return dos_error::kNone;
}

namespace {
bool HostDirectoryTakesFiles(const std::string& dir) {
  return ::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}
}  // namespace

int LinuxFiles::CheckReplaceable(std::string_view path, std::string& refused) {
  std::string host;
  if (int error = HostPathFor(path, host)) {
    refused = Resolve(path);
    return error;
  }
  std::string target;
  mode_t permissions = 0;
  if (int error = WritableTarget(host, target, permissions)) {
    refused = target;
    return error;
  }
  const std::string dir = HostParent(target);
  if (!HostDirectoryTakesFiles(dir)) {
    refused = dir.ends_with('/') ? dir : dir + "/";
    return dos_error::kAccessDenied;
  }
  refused.clear();
  return dos_error::kNone;
}

bool LinuxFiles::DirectoryWritable(std::string_view path) {
  std::string host;
  return HostPathFor(path, host) == dos_error::kNone && HostDirectoryTakesFiles(host);
}

int LinuxFiles::CreateReplacement(std::string_view path, std::string_view temporaryName, ReplacementFile& replacement,
                                  std::unique_ptr<FileHandle>& out) {
  out.reset();
  std::string host;
  if (int error = HostPathFor(path, host)) return error;
  mode_t permissions = 0;
  if (int error = WritableTarget(host, replacement.target, permissions)) return error;
  // Beside the target, so the rename stays on one file system; a leftover
  // is found whatever its letter case, as the door's other files are.
  if (int error = HostPathBeside(replacement.target, temporaryName, replacement.temporary)) return error;

  // What is there already (an interrupted save's copy, or a planted link)
  // goes, and the new file is made only where nothing is: a link put back
  // in between fails the save instead of being written through.
  ::unlink(replacement.temporary.c_str());
  int fd;
  do fd = ::open(replacement.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosErrorFromErrno(errno, IoOperation::Open);
  auto handle = std::make_unique<LinuxFileHandle>(fd, false, true);
  // The umask narrowed the bits open was given.
  if (::fchmod(fd, permissions) != 0) {
    const int failure = errno;
    ::unlink(replacement.temporary.c_str());
    return DosErrorFromErrno(failure, IoOperation::Open);
  }
  out = std::move(handle);
  return dos_error::kNone;
}
