// LinuxFiles: the door's files on the host: DOS paths resolved (dos_path.h),
// DOS sharing modes as open-file-description locks (share_lock.h), directory
// search with DOS wildcards and attribute masks.
#pragma once

#include <sys/types.h>

#include "platform/files/directory_listings.h"
#include "platform/files/files.h"

class Process;

class LinuxFiles : public Files {
 public:
  // Relative paths count from the process's current directory and drive
  // letters map through its environment.
  explicit LinuxFiles(Process& process) : process_(process) {}

  // Empty when the path cannot be resolved (empty, or a drive without mapping).
  std::string Resolve(std::string_view path) override;
  std::string BesideFinalTarget(std::string_view path, std::string_view name) override;
  // Reading and writing need a readable descriptor for the sharing locks, so
  // an open for writing only opens the host file for both (DOS knows no
  // write-only files); the handle still refuses reads.
  int Open(std::string_view path, Access access, Share share, Disposition disposition,
           std::unique_ptr<FileHandle>& out) override;
  int Delete(std::string_view path) override;
  int Rename(std::string_view from, std::string_view to) override;
  int CreateReplacement(std::string_view path, std::string_view temporaryName, Missing missing,
                        ReplacementFile& replacement, std::unique_ptr<FileHandle>& out) override;
  // The permissions as the effective user meets them (root passes every
  // check but a read-only file system's).
  int CheckReplaceable(std::string_view path, std::string& refused) override;
  bool DirectoryWritable(std::string_view path) override;
  // Entries are tried in name order, so the same directory always gives the
  // same first entry; "." and ".." are never returned. A name starting with
  // a dot counts as hidden; devices, pipes and sockets count as system.
  int FindFirst(std::string_view pattern, std::uint8_t attributeMask, DirEntry& found) override;
  // Locks bytes 0 to 2^62 of the file (created when missing), so the lock
  // can also be taken on a data file without meeting its sharing locks.
  int LockExclusive(std::string_view path, std::unique_ptr<FileHandle>& lock) override;
  int TryLockExclusive(std::string_view path, std::unique_ptr<FileHandle>& lock) override;
  std::string LastFailureReason() override;

 private:
  int LockWhole(std::string_view path, std::unique_ptr<FileHandle>& lock, bool wait);
  // The host path, or a DOS error for opening (an unmapped drive reads as a
  // missing path).
  int HostPathFor(std::string_view path, std::string& host);
  // `name` beside a host path, found whatever its letter case.
  int HostPathBeside(const std::string& host, std::string_view name, std::string& beside);
  // The file a host path finally names through the symbolic links it may
  // follow, and its permission bits, when it is a file the door may write
  // (or a missing one it is to make).
  int WritableTarget(const std::string& host, Missing missing, std::string& target, mode_t& permissions);

  Process& process_;
  // The door asks for many files in the same few directories, most under
  // other spellings than the ones on disk.
  DirectoryListings listings_;
};
