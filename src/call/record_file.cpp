// Opening and reading the BBS's record files.
#include "call/record_file.h"

#include "call/door_call.h"
#include "util/unwind_to_exit.h"

int OpenFirstForReading(DoorCall& door, std::initializer_list<Text> paths, Share share,
                        std::unique_ptr<FileHandle>& out) {
  // An empty list of paths opens nothing and reports file not found.
  int error = dos_error::kFileNotFound;
  for (const Text& path : paths) {
    error = door.platform.files.Open(path.view(), Access::Read, share, Disposition::OpenExisting, out);
    if (error == dos_error::kNone) return error;
  }
  // Drops whatever the caller's pointer held before, so a failure leaves no file in it.
  out.reset();
  return error;
}

std::size_t ReadBlock(FileHandle& file, std::span<std::uint8_t> into, std::source_location where) {
  std::size_t total = 0;
  // One read may bring less than asked: with 214 wanted and 100 got, the next pass asks for 114 at
  // position 100.
  while (total < into.size()) {
    std::size_t got = 0;
    CheckIo(file.Read(into.subspan(total), got), where);
    if (got == 0) break;
    total += got;
  }
  return total;
}

void WriteBlockAt(FileHandle& file, std::uint64_t offset, std::span<const std::uint8_t> from,
                  std::source_location where) {
  CheckIo(file.Seek(offset), where);
  CheckIo(file.Write(from), where);
}
