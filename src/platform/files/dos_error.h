// The DOS error number a failed host call means, so the kit sees the numbers
// DOS programs were written to expect.
#pragma once

#include <string>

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
// It also notes the system's own words for the failure (see
// LastHostFailure).
int DosErrorFromErrno(int errnoValue, IoOperation operation, bool directoryExists = true);

// Why the last host call that failed failed, in the system's words ("No
// space left on device"), or in the files layer's own where no system call
// refused (a link it would not follow): what a log line about the failure
// says besides the DOS number, which loses most of it. Kept per thread.
const std::string& LastHostFailure();
void NoteHostFailure(std::string reason);
