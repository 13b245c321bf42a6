// errno to DOS error numbers.
#include "platform/files/dos_error.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

thread_local std::string lastFailure;

// What an unexpected failure means for each operation: a transfer that went
// wrong is a read or write error, anything else a refusal.
int FallbackFor(IoOperation operation) {
  switch (operation) {
    case IoOperation::Read: return dos_error::kReadError;
    case IoOperation::Write: return dos_error::kWriteError;
    case IoOperation::Seek: return dos_error::kSeekError;
    default: return dos_error::kAccessDenied;
  }
}

}  // namespace

const std::string& LastHostFailure() { return lastFailure; }

void NoteHostFailure(std::string reason) { lastFailure = std::move(reason); }

int DosErrorFromErrno(int errnoValue, IoOperation operation, bool directoryExists) {
  if (errnoValue != 0) lastFailure = std::strerror(errnoValue);
  switch (errnoValue) {
    case 0:
      return dos_error::kNone;
    case ENOENT:
      // DOS reports a missing directory to change into as a missing path.
      if (operation == IoOperation::Directory) return dos_error::kPathNotFound;
      return directoryExists ? dos_error::kFileNotFound : dos_error::kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
    case ENOTEMPTY:
      return dos_error::kAccessDenied;
    case EWOULDBLOCK:
      // A lock held by someone else: DOS programs written without SHARE's
      // own codes expect "access denied" for a sharing conflict.
      if (operation == IoOperation::Lock || operation == IoOperation::Open)
        return dos_error::kAccessDenied;
      return FallbackFor(operation);
    case EBADF:
      return dos_error::kInvalidHandle;
    case ENOMEM:
      return dos_error::kNotEnoughMemory;
    case EXDEV:
      return dos_error::kNotSameDevice;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      // A full disk or quota: whatever was being done, it could not be written.
      return dos_error::kDiskFull;
    case EIO:
      return operation == IoOperation::Write ? dos_error::kWriteError : dos_error::kReadError;
    case EINVAL:
    case ESPIPE:
    case EOVERFLOW:
      if (operation == IoOperation::Read || operation == IoOperation::Write ||
          operation == IoOperation::Seek)
        return FallbackFor(operation);
      return errnoValue == EINVAL ? dos_error::kInvalidFunction : FallbackFor(operation);
    default:
      return FallbackFor(operation);
  }
}
