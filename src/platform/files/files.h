// Files: DOS paths resolved to host paths, DOS sharing modes, record and block
// access, directory search. Every operation reports a DOS error number
// (0 success, 2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 100 read error, 101 write error, ...).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace dos_error {
inline constexpr int kNone = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kSharingViolation = 32;
inline constexpr int kLockViolation = 33;
inline constexpr int kDiskFull = 101;      // reported as a write error, as DOS programs see it
inline constexpr int kReadError = 100;
inline constexpr int kWriteError = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kFileNotOpenForInput = 104;
inline constexpr int kFileNotOpenForOutput = 105;
}  // namespace dos_error

enum class Access { Read, Write, ReadWrite };

// What other openers are refused while this file is open. Compatibility
// behaves as DenyNone between separate processes.
enum class Share { Compatibility, DenyAll, DenyWrite, DenyRead, DenyNone };

// How an open treats a missing or existing file.
enum class Disposition {
  OpenExisting,      // fail with 2 when missing
  CreateOrTruncate,  // as DOS "rewrite"
  OpenOrCreate,      // as "append": keep contents, create when missing
  // As OpenOrCreate, and every write lands at the end of the file as it is
  // at that moment, so processes sharing a log never overwrite each other.
  AppendOrCreate,
};

class FileHandle {
 public:
  virtual ~FileHandle() = default;
  // Reads up to into.size() bytes at the current position; got is what arrived.
  virtual int Read(std::span<std::uint8_t> into, std::size_t& got) = 0;
  virtual int Write(std::span<const std::uint8_t> from) = 0;
  virtual int Seek(std::uint64_t offset) = 0;
  virtual int SeekEnd() = 0;
  virtual int Size(std::uint64_t& size) = 0;
  // Pushes written data to the disk (for a save that must survive a crash).
  virtual int Sync() = 0;
};

// One entry found by a directory search.
struct DirEntry {
  std::string name;       // as stored on the host
  std::string hostPath;   // full host path
  std::uint8_t attributes = 0;
  std::uint64_t size = 0;
};

// A new copy of a file, written under a temporary name and then renamed over
// the file it replaces. Both are host paths.
struct ReplacementFile {
  std::string target;     // the file the path finally names, through any symbolic links
  std::string temporary;  // beside the target, on its file system
};

namespace dos_attr {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolume = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
inline constexpr std::uint8_t kAnyEntry = 0x3F;
}  // namespace dos_attr

class Files {
 public:
  virtual ~Files() = default;

  // The host path a DOS or host path names: backslashes as slashes, a drive
  // letter through RA_DRIVE_<letter>, relative paths against the current
  // directory, every existing component matched regardless of letter case.
  // Empty when the path is empty or names a drive with no mapping.
  virtual std::string Resolve(std::string_view path) = 0;
  // The host path of `name` in the directory of the file `path` finally
  // names through the symbolic links a replacement would follow (the path's
  // own directory when it is no link, names nothing, or is a link that
  // CreateReplacement would not follow): where what belongs with a shared file lies.
  // Empty when the path cannot be resolved.
  virtual std::string BesideFinalTarget(std::string_view path, std::string_view name) = 0;

  virtual int Open(std::string_view path, Access access, Share share, Disposition disposition,
                   std::unique_ptr<FileHandle>& out) = 0;
  virtual int Delete(std::string_view path) = 0;
  // Replaces `to` by `from` in one step (both in the same directory).
  virtual int Rename(std::string_view from, std::string_view to) = 0;

  // Creates the temporary that will replace the file `path` names, open for
  // writing. It lies beside the file's final target (so a link the sysop
  // made to share the file stays a link) and has that file's permission
  // bits whatever the umask. A leftover of the same name goes first (a
  // file, a link, anything but a directory that holds something), and the
  // temporary is made new, never through a link planted under its name.
  // A link at `path` is followed only when it is the door's user's own or
  // that of the owner of the directory it lies in: anyone else who may
  // write the directory could otherwise point it at a file of the door's
  // user. Fails with 5 when the door may not write the file (no write
  // permission, read-only as a directory search reports it, or such a link),
  // as rewriting it in place would; with 2 when it is missing, unless
  // `missing` says to make it (a plain name only, never a link's target).
  // Renaming and deleting the temporary are the caller's.
  enum class Missing { Fails, IsMade };
  virtual int CreateReplacement(std::string_view path, std::string_view temporaryName, Missing missing,
                                ReplacementFile& replacement, std::unique_ptr<FileHandle>& out) = 0;
  // Whether CreateReplacement and the rename after it could replace the file
  // `path` names, asked before anything is written: its final target may be
  // written, and its directory may take new files. 0, or the DOS error the
  // save would meet (5 when refused), with `refused` the host path at fault:
  // the file, or the directory with a trailing slash.
  virtual int CheckReplaceable(std::string_view path, std::string& refused) = 0;
  // Whether new files may be made in the directory `path` names.
  virtual bool DirectoryWritable(std::string_view path) = 0;

  // The first entry matching a name pattern (DOS wildcards * and ?, letter
  // case ignored) whose attributes fit the mask, as DOS find-first does:
  // plain files always match; hidden, system, directory and volume entries
  // only when the mask has their bit.
  virtual int FindFirst(std::string_view pattern, std::uint8_t attributeMask, DirEntry& found) = 0;

  // A lock held by this process on a whole file for as long as the returned
  // handle lives, shared by every process (and machine) that opens the same
  // file: the way nodes take turns at a read-and-rewrite of shared files.
  // Waits until the lock is free. The lock file is never opened or created
  // through a symbolic link.
  virtual int LockExclusive(std::string_view path, std::unique_ptr<FileHandle>& lock) = 0;
  // The same lock, but never waits: dos_error::kLockViolation while another
  // holds it, so the caller can go on watching the call between tries.
  virtual int TryLockExclusive(std::string_view path, std::unique_ptr<FileHandle>& lock) {
    return LockExclusive(path, lock);
  }

  // Why the last operation (or handle transfer) that failed failed, in the
  // system's words, for a log line that must say more than a DOS number;
  // empty when nothing is known. Open, Rename, CreateReplacement and the
  // locks start afresh, so it never tells an older failure's reason for
  // theirs; ask before the next operation.
  virtual std::string LastFailureReason() { return {}; }
};
