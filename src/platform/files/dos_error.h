// The DOS error number a failed host call means, so the kit sees the numbers
// DOS programs were written to expect.
#pragma once

#include "platform/files/files.h"

namespace dos_error {
inline constexpr int kInvalidFunction = 1;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kSeekError = 25;
}  // namespace dos_error

// What was being done when the host call failed; the same errno can mean a
// different DOS error for a read than for a write.
enum class IoOperation {
  Open,       // opening or creating a file, finding an entry
  Read,
  Write,      // writing, truncating, flushing to disk
  Seek,
  Lock,       // taking a sharing or record lock
  Directory,  // changing into a directory
  Delete,
  Rename,
};

// errnoValue is the errno of the failed call. For ENOENT DOS tells "file not
// found" (2) from "path not found" (3): directoryExists says whether the
// directory that should hold the file is there.
int DosErrorFromErrno(int errnoValue, IoOperation operation, bool directoryExists = true);
