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
#include "platform/files/link_trust.h"

namespace {
constexpr mode_t kPermissionBits = 0777;
// Not a mode a file has: the target is new, its bits the umask's.
constexpr mode_t kMadeNew = static_cast<mode_t>(-1);

// Read-only as a directory search reports it (no write bit for anyone),
// which holds even for a door that the operating system would let write.
bool ReadOnly(const struct stat& info) { return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }

// The file a host path finally names, or the path itself when that is
// nothing (yet).
std::string FinalTarget(const std::string& host) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(host.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : host;
}

// What stands at a temporary's place goes before the temporary is made: an
// interrupted save's copy, a planted link, a pipe, or an empty directory.
// A directory that holds something is not the door's to empty.
int SetAside(const std::string& temporary) {
  struct stat info;
  if (::lstat(temporary.c_str(), &info) != 0) return dos_error::kNone;
  if (!S_ISDIR(info.st_mode)) {
    ::unlink(temporary.c_str());  // a failure shows when the temporary cannot be made
    return dos_error::kNone;
  }
  if (::rmdir(temporary.c_str()) == 0) return dos_error::kNone;
  const int error = DosErrorFromErrno(errno, IoOperation::Delete);
  NoteHostFailure(temporary + ": a directory that cannot be set aside (" + LastHostFailure() + ")");
  return error;
}
}  // namespace

int LinuxFiles::HostPathBeside(const std::string& host, std::string_view name, std::string& beside) {
  HostPath resolved = ResolveDosPath(HostParent(host) + "/" + std::string(name), process_, &listings_);
  if (resolved.error != dos_error::kNone) return resolved.error;
  beside = std::move(resolved.path);
  return dos_error::kNone;
}

std::string LinuxFiles::BesideFinalTarget(std::string_view path, std::string_view name) {
  std::string host, end, refusal, beside;
  if (HostPathFor(path, host) != dos_error::kNone) return {};
  // A link the save would not follow leads the lock nowhere either.
  if (!FollowTrustedLinks(host, end, refusal)) end = host;
  if (HostPathBeside(FinalTarget(end), name, beside) != dos_error::kNone) return {};
  return beside;
}

int LinuxFiles::WritableTarget(const std::string& host, Missing missing, std::string& target, mode_t& permissions) {
  std::string end, refusal;
  if (!FollowTrustedLinks(host, end, refusal)) {
    NoteHostFailure(refusal);
    return dos_error::kAccessDenied;
  }
  target = FinalTarget(end);
  struct stat info;
  if (::stat(target.c_str(), &info) != 0) {
    const int failure = errno;
    const int error = DosErrorFromErrno(failure, IoOperation::Open, HostDirectoryExists(HostParent(target)));
    // A missing file is made only under its own name: a dangling link's
    // target is somewhere the door was never told to write.
    if (failure == ENOENT && missing == Missing::IsMade && end == host && HostDirectoryExists(HostParent(host))) {
      target = host;
      permissions = kMadeNew;
      return dos_error::kNone;
    }
    return error;
  }
  if (!S_ISREG(info.st_mode)) {
    NoteHostFailure("not a plain file");
    return dos_error::kAccessDenied;
  }
  if (ReadOnly(info)) {
    NoteHostFailure("read-only");
    return dos_error::kAccessDenied;
  }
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
  if (int error = WritableTarget(host, Missing::IsMade, target, permissions)) {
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

int LinuxFiles::CreateReplacement(std::string_view path, std::string_view temporaryName, Missing missing,
                                  ReplacementFile& replacement, std::unique_ptr<FileHandle>& out) {
  out.reset();
  NoteHostFailure({});  // a failure below says its own reason, or none is known
  std::string host;
  if (int error = HostPathFor(path, host)) return error;
  mode_t permissions = 0;
  if (int error = WritableTarget(host, missing, replacement.target, permissions)) return error;
  // Beside the target, so the rename stays on one file system; a leftover
  // is found whatever its letter case, as the door's other files are.
  if (int error = HostPathBeside(replacement.target, temporaryName, replacement.temporary)) return error;

  // What is there already goes, and the new file is made only where
  // nothing is: a link put back in between fails the save instead of being
  // written through.
  if (int error = SetAside(replacement.temporary)) return error;
  const mode_t asked = permissions == kMadeNew ? 0666 : permissions;
  int fd;
  do fd = ::open(replacement.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, asked);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return DosErrorFromErrno(errno, IoOperation::Open);
  auto handle = std::make_unique<LinuxFileHandle>(fd, false, true);
  // The umask narrowed the bits open was given; a file made new keeps what
  // the umask gives it, as any other new file of the door.
  if (permissions != kMadeNew && ::fchmod(fd, permissions) != 0) {
    const int failure = errno;
    ::unlink(replacement.temporary.c_str());
    return DosErrorFromErrno(failure, IoOperation::Open);
  }
  out = std::move(handle);
  return dos_error::kNone;
}
