// LinuxFiles: opening with sharing modes, deleting, renaming and locking.
#include "platform/files/linux_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_error.h"
#include "platform/files/dos_path.h"
#include "platform/files/linux_file_handle.h"
#include "platform/files/share_lock.h"
#include "platform/process/process.h"

namespace {

// DOS tells a missing file (2) from a missing directory (3).
int OpenErrorFor(int errnoValue, const std::string& host, IoOperation operation) {
  return DosErrorFromErrno(errnoValue, operation, HostDirectoryExists(HostParent(host)));
}

int OpenFlags(Access access, Disposition disposition) {
  int flags = O_CLOEXEC | (access == Access::Read && disposition == Disposition::OpenExisting ? O_RDONLY : O_RDWR);
  // Never O_TRUNC: truncating waits until the sharing check has passed.
  if (disposition != Disposition::OpenExisting) flags |= O_CREAT;
  if (disposition == Disposition::AppendOrCreate) flags |= O_APPEND;
  return flags;
}

int OpenRetrying(const std::string& host, int flags) {
  int fd;
  do fd = ::open(host.c_str(), flags, 0666);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// The lock file, made when missing, never through a link: every node's user
// may write the directory, and a link planted under the lock's name must not
// make the door create a file where it points. Such a link is no lock any
// node takes, so it is set aside (as a planted temporary is) and the lock
// taken on a file of the door's own. -1 with the DOS error when it cannot be
// had, the reason noted.
int OpenLockFile(const std::string& host, int& error) {
  constexpr int kFlags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
  int fd = OpenRetrying(host, kFlags);
  struct stat info;
  if (fd < 0 && errno == ELOOP && ::lstat(host.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    if (::unlink(host.c_str()) != 0) {
      error = OpenErrorFor(errno, host, IoOperation::Delete);
      NoteHostFailure("a link that cannot be set aside (" + LastHostFailure() + ")");
      return -1;
    }
    fd = OpenRetrying(host, kFlags);
  }
  if (fd >= 0) return fd;
  const int failure = errno;
  error = OpenErrorFor(failure, host, IoOperation::Open);
  if (failure == EISDIR) NoteHostFailure("a directory, not a lock file");
  return -1;
}

}  // namespace

int LinuxFiles::HostPathFor(std::string_view path, std::string& host) {
  HostPath resolved = ResolveDosPath(path, process_, &listings_);
  if (resolved.error == dos_error::kInvalidDrive) return dos_error::kPathNotFound;
  if (resolved.error != dos_error::kNone) return resolved.error;
  host = std::move(resolved.path);
  return dos_error::kNone;
}

std::string LinuxFiles::Resolve(std::string_view path) {
  HostPath resolved = ResolveDosPath(path, process_, &listings_);
  return resolved.error == dos_error::kNone ? resolved.path : std::string();
}

int LinuxFiles::Open(std::string_view path, Access access, Share share, Disposition disposition,
                     std::unique_ptr<FileHandle>& out) {
  out.reset();
  NoteHostFailure({});  // a failure below says its own reason, or none is known
  std::string host;
  if (int error = HostPathFor(path, host)) return error;

  // A file a rewrite makes is new and empty and wants no truncating. Making
  // it apart from opening one that exists spares more than a system call:
  // ext4 takes a truncated file's next writes for the rewrite of a replaced
  // file and sends them to the disk at close, which the who-is-on file,
  // made anew at every start, would otherwise pay each time.
  const int flags = OpenFlags(access, disposition);
  const bool rewrite = disposition == Disposition::CreateOrTruncate;
  int fd = rewrite ? OpenRetrying(host, flags | O_EXCL) : -1;
  const bool made = fd >= 0;
  if (fd < 0) fd = OpenRetrying(host, flags);  // the file (or a link) exists, or the open fails as it would
  if (fd < 0) return OpenErrorFor(errno, host, IoOperation::Open);
  auto handle = std::make_unique<LinuxFileHandle>(fd, access != Access::Write, access != Access::Read);

  struct stat info;
  if (::fstat(fd, &info) != 0) return DosErrorFromErrno(errno, IoOperation::Open);
  if (S_ISDIR(info.st_mode)) {  // DOS opens no directories
    NoteHostFailure("a directory, not a file");
    return dos_error::kAccessDenied;
  }

  if (int error = TakeShareLocks(fd, access, share)) return error;
  if (rewrite && !made && ::ftruncate(fd, 0) != 0)
    return DosErrorFromErrno(errno, IoOperation::Write);
  out = std::move(handle);
  return dos_error::kNone;
}

int LinuxFiles::Delete(std::string_view path) {
  std::string host;
  if (int error = HostPathFor(path, host)) return error;
  if (::unlink(host.c_str()) != 0) return OpenErrorFor(errno, host, IoOperation::Delete);
  return dos_error::kNone;
}

int LinuxFiles::Rename(std::string_view from, std::string_view to) {
  NoteHostFailure({});  // a failure below says its own reason, or none is known
  std::string hostFrom, hostTo;
  if (int error = HostPathFor(from, hostFrom)) return error;
  if (int error = HostPathFor(to, hostTo)) return error;
  if (::rename(hostFrom.c_str(), hostTo.c_str()) == 0) return dos_error::kNone;
  const int failure = errno;
  if (failure != ENOENT) return DosErrorFromErrno(failure, IoOperation::Rename);
  // Either the file to rename is missing (2, or 3 without its directory) or
  // the directory it should go to is.
  struct stat info;
  if (::lstat(hostFrom.c_str(), &info) != 0) return OpenErrorFor(failure, hostFrom, IoOperation::Rename);
  return dos_error::kPathNotFound;
}

std::string LinuxFiles::LastFailureReason() { return LastHostFailure(); }

int LinuxFiles::LockExclusive(std::string_view path, std::unique_ptr<FileHandle>& lock) {
  return LockWhole(path, lock, true);
}

int LinuxFiles::TryLockExclusive(std::string_view path, std::unique_ptr<FileHandle>& lock) {
  return LockWhole(path, lock, false);
}

int LinuxFiles::LockWhole(std::string_view path, std::unique_ptr<FileHandle>& lock, bool wait) {
  lock.reset();
  NoteHostFailure({});  // a failure below says its own reason, or none is known
  std::string host;
  if (int error = HostPathFor(path, host)) return error;
  int error = dos_error::kNone;
  const int fd = OpenLockFile(host, error);
  if (fd < 0) return error;
  auto handle = std::make_unique<LinuxFileHandle>(fd, true, true);

  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = kShareLockBase;
  while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &whole) != 0) {
    if (!wait && (errno == EAGAIN || errno == EACCES)) return dos_error::kLockViolation;
    // The door's own handlers restart the wait (SA_RESTART); a handler
    // installed without it ends the wait here only for a request to stop.
    if (errno == EINTR && !process_.TerminationRequested()) continue;
    return DosErrorFromErrno(errno == EINTR ? EWOULDBLOCK : errno, IoOperation::Lock);
  }
  lock = std::move(handle);
  return dos_error::kNone;
}
