// LinuxFileHandle: an open host file with the access it was opened for; reads
// and writes loop over short transfers and interruptions, errors come back as
// DOS error numbers. Offsets count from 0.
#pragma once

#include "platform/files/files.h"

class LinuxFileHandle : public FileHandle {
 public:
  // Takes ownership of fd; canRead/canWrite are what the door asked for, which
  // may be less than the descriptor allows.
  LinuxFileHandle(int fd, bool canRead, bool canWrite) : fd_(fd), canRead_(canRead), canWrite_(canWrite) {}
  ~LinuxFileHandle() override;
  LinuxFileHandle(const LinuxFileHandle&) = delete;
  LinuxFileHandle& operator=(const LinuxFileHandle&) = delete;

  int Read(std::span<std::uint8_t> into, std::size_t& got) override;
  int Write(std::span<const std::uint8_t> from) override;
  int Seek(std::uint64_t offset) override;
  int SeekEnd() override;
  int Size(std::uint64_t& size) override;
  int Sync() override;

  int fd() const { return fd_; }

 private:
  int fd_;
  bool canRead_;
  bool canWrite_;
};
