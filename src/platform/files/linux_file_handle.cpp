// LinuxFileHandle: block and record transfers on a host descriptor.
#include "platform/files/linux_file_handle.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/files/dos_error.h"

LinuxFileHandle::~LinuxFileHandle() {
  // Closing the last descriptor of the open file description also drops its
  // sharing locks; nothing useful can be done about a failing close here.
  ::close(fd_);
}

int LinuxFileHandle::Read(std::span<std::uint8_t> into, std::size_t& got) {
  got = 0;
  if (!canRead_) return dos_error::kFileNotOpenForInput;
  while (got < into.size()) {
    const ssize_t n = ::read(fd_, into.data() + got, into.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DosErrorFromErrno(errno, IoOperation::Read);
    if (n == 0) break;  // end of file: a short read is not an error
    got += static_cast<std::size_t>(n);
  }
  return dos_error::kNone;
}

int LinuxFileHandle::Write(std::span<const std::uint8_t> from) {
  if (!canWrite_) return dos_error::kFileNotOpenForOutput;
  std::size_t done = 0;
  while (done < from.size()) {
    const ssize_t n = ::write(fd_, from.data() + done, from.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return DosErrorFromErrno(errno, IoOperation::Write);
    // A write that takes nothing would repeat for ever; the disk is full.
    if (n == 0) return DosErrorFromErrno(ENOSPC, IoOperation::Write);
    done += static_cast<std::size_t>(n);
  }
  return dos_error::kNone;
}

int LinuxFileHandle::Seek(std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return dos_error::kSeekError;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return DosErrorFromErrno(errno, IoOperation::Seek);
  return dos_error::kNone;
}

int LinuxFileHandle::SeekEnd() {
  if (::lseek(fd_, 0, SEEK_END) < 0) return DosErrorFromErrno(errno, IoOperation::Seek);
  return dos_error::kNone;
}

int LinuxFileHandle::Size(std::uint64_t& size) {
  struct stat info;
  if (::fstat(fd_, &info) != 0) return DosErrorFromErrno(errno, IoOperation::Read);
  size = static_cast<std::uint64_t>(info.st_size);
  return dos_error::kNone;
}

int LinuxFileHandle::Sync() {
  if (::fsync(fd_) == 0) return dos_error::kNone;
  // Devices and pipes have nothing to push to a disk.
  if (errno == EINVAL || errno == EROFS) return dos_error::kNone;
  return DosErrorFromErrno(errno, IoOperation::Write);
}
