// Writing one line's record of USERON.BBS in place. Doors read the file with
// no sharing restriction while it changes, so only the one record is written.
#include "user_on_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kRecordSize = UserOnRecord::kSize;

std::string Failure(const char* what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

off_t OffsetOf(int node) { return static_cast<off_t>(node - 1) * static_cast<off_t>(kRecordSize); }

// Reads record n - 1; a record beyond the end of the file reads as zeros.
bool ReadRecord(int fd, int node, UserOnRecord& record) {
  record.Clear();
  const ssize_t got = ::pread(fd, record.bytes().data(), kRecordSize, OffsetOf(node));
  return got >= 0;
}

bool WriteRecord(int fd, int node, const UserOnRecord& record) {
  return ::pwrite(fd, record.bytes().data(), kRecordSize, OffsetOf(node)) == static_cast<ssize_t>(kRecordSize);
}

std::string WriteLine(const std::string& path, int node, const GuestCaller* guest) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return Failure("cannot open", path);
  std::string error;
  const off_t end = ::lseek(fd, 0, SEEK_END);
  if (end < 0) error = Failure("cannot read", path);
  // Lines before this one that the file does not hold yet become free lines.
  const int firstMissing = static_cast<int>(end / static_cast<off_t>(kRecordSize)) + 1;
  for (int line = firstMissing; error.empty() && line < node; ++line) {
    UserOnRecord empty;
    if (!WriteRecord(fd, line, LineRecord(empty, line, nullptr))) error = Failure("cannot write", path);
  }
  UserOnRecord record;
  if (error.empty() && !ReadRecord(fd, node, record)) error = Failure("cannot read", path);
  if (error.empty() && !WriteRecord(fd, node, LineRecord(record, node, guest))) error = Failure("cannot write", path);
  if (::close(fd) != 0 && error.empty()) error = Failure("cannot close", path);
  return error;
}

}  // namespace

UserOnRecord LineRecord(const UserOnRecord& base, int node, const GuestCaller* guest) {
  UserOnRecord record = base;
  record.set(useron::line, static_cast<std::uint8_t>(node));
  record.set(useron::name, guest ? Text(guest->name) : Text());
  record.set(useron::handle, guest ? Text(guest->alias) : Text());
  record.set(useron::location, guest ? Text(guest->location) : Text());
  return record;
}

std::string PutGuestOnLine(const std::string& path, int node, const GuestCaller& guest) {
  return WriteLine(path, node, &guest);
}

std::string FreeLine(const std::string& path, int node) { return WriteLine(path, node, nullptr); }
