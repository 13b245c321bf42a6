// LinuxFiles: the temporary that replaces a file in one rename, made safe
// against links planted in a directory every node's user may write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/dos_error.h"
#include "platform/dos_path.h"
#include "platform/linux_file_handle.h"
#include "platform/linux_files.h"

namespace {
constexpr mode_t kPermissionBits = 0777;

// Read-only as a directory search reports it (no write bit for anyone),
// which holds even for a door that the operating system would let write.
bool ReadOnly(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }
}  // namespace

int LinuxFiles::WritableTarget(const std::string& host, std::string& target, mode_t& permissions) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(host.c_str(), nullptr), &std::free);
  if (!real) return DosErrorFromErrno(errno, IoOperation::Open, HostDirectoryExists(HostParent(host)));
  target = real.get();
  struct stat info;
  if (::stat(target.c_str(), &info) != 0) return DosErrorFromErrno(errno, IoOperation::Open);
  if (!S_ISREG(info.st_mode) || ReadOnly(info)) return dos_error::kAccessDenied;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return DosErrorFromErrno(errno, IoOperation::Open);
  permissions = info.st_mode & kPermissionBits;
  return dos_error::kNone;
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
  HostPath temporary = ResolveDosPath(HostParent(replacement.target) + "/" + std::string(temporaryName), process_);
  if (temporary.error != dos_error::kNone) return temporary.error;
  replacement.temporary = std::move(temporary.path);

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
