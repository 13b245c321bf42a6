// DOS paths (C:\RA\CONFIG.RA, ..\NODE1\Exitinfo.Bbs) resolved to host paths,
// matching every existing component without regard to letter case, as DOS does.
#pragma once

#include <string>
#include <string_view>

class DirectoryListings;
class Process;

struct HostPath {
  int error = 0;     // 0, or the DOS error number: 3 empty path, 15 drive not mapped
  std::string path;  // absolute host path, no trailing slash (except "/")
};

// Resolves `path` the way the door's file operations see it:
// - backslashes are separators, like slashes;
// - "X:" names the directory in the environment variable RA_DRIVE_X;
//   "X:name" (no separator) counts from the current directory when that lies
//   on drive X, else from the drive's root;
// - a path starting with a backslash counts from the root of the drive the
//   current directory lies on (the host root when it lies on none);
// - other relative paths count from the process's current directory;
// - "." and ".." are taken apart by name, as DOS does (no links to follow);
// - each component that exists is taken with the spelling found on disk
//   (an exact match first, else a case-insensitive one); the first that does
//   not exist, and everything after it, is kept as written, so a new file
//   can be created under the name the door asked for.
// A path that is already a host path goes through the same matching.
// `listings`, when given, keeps the listings of directories that stay
// unchanged, so looking several names up in one directory reads it once.
HostPath ResolveDosPath(std::string_view path, Process& process, DirectoryListings* listings = nullptr);

// The directory part of a resolved host path ("/" for a top-level entry).
std::string HostParent(const std::string& hostPath);

// Whether a host path names an existing directory.
bool HostDirectoryExists(const std::string& hostPath);

// Letter-case-blind comparison of two names, ASCII letters only: the host's
// names are not code page 437, and DOS folded only these letters by default.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
