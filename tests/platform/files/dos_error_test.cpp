// errno to DOS error numbers, as a table per operation.
#include "platform/files/dos_error.h"

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

namespace {

struct ErrnoCase {
  int errnoValue;
  IoOperation operation;
  bool directoryExists;
  int expected;
};
void PrintTo(const ErrnoCase& c, std::ostream* os) { *os << "errno " << c.errnoValue << (c.directoryExists ? " with" : " without") << " the directory"; }

class DosErrorTable : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(DosErrorTable, MapsErrno) {
  const ErrnoCase& c = GetParam();
  EXPECT_EQ(DosErrorFromErrno(c.errnoValue, c.operation, c.directoryExists), c.expected)
      << std::strerror(c.errnoValue) << " during operation " << static_cast<int>(c.operation);
}

using enum IoOperation;

INSTANTIATE_TEST_SUITE_P(
    Errnos, DosErrorTable,
    ::testing::Values(
        ErrnoCase{0, Open, true, 0},
        ErrnoCase{ENOENT, Open, true, 2}, ErrnoCase{ENOENT, Open, false, 3},
        ErrnoCase{ENOENT, Delete, true, 2}, ErrnoCase{ENOENT, Rename, false, 3},
        ErrnoCase{ENOENT, Directory, true, 3},
        ErrnoCase{ENOTDIR, Open, true, 3}, ErrnoCase{ENAMETOOLONG, Open, true, 3},
        ErrnoCase{ELOOP, Open, true, 3},
        ErrnoCase{EMFILE, Open, true, 4}, ErrnoCase{ENFILE, Open, true, 4},
        ErrnoCase{EACCES, Open, true, 5}, ErrnoCase{EPERM, Delete, true, 5},
        ErrnoCase{EROFS, Open, true, 5}, ErrnoCase{EISDIR, Open, true, 5},
        ErrnoCase{EISDIR, Delete, true, 5}, ErrnoCase{ENOTEMPTY, Rename, true, 5},
        ErrnoCase{EWOULDBLOCK, Lock, true, 5}, ErrnoCase{EWOULDBLOCK, Open, true, 5},
        ErrnoCase{EWOULDBLOCK, Read, true, 100},
        ErrnoCase{EBADF, Read, true, 6}, ErrnoCase{EBADF, Write, true, 6},
        ErrnoCase{ENOMEM, Open, true, 8},
        ErrnoCase{EXDEV, Rename, true, 17},
        ErrnoCase{ENOSPC, Write, true, 101}, ErrnoCase{EFBIG, Write, true, 101},
        ErrnoCase{EDQUOT, Write, true, 101}, ErrnoCase{ENOSPC, Open, true, 101},
        ErrnoCase{EIO, Read, true, 100}, ErrnoCase{EIO, Write, true, 101},
        ErrnoCase{EIO, Open, true, 100},
        ErrnoCase{EINVAL, Seek, true, 25}, ErrnoCase{ESPIPE, Seek, true, 25},
        ErrnoCase{EINVAL, Read, true, 100}, ErrnoCase{EINVAL, Write, true, 101},
        ErrnoCase{EINVAL, Open, true, 1},
        // Anything unforeseen still reads as a failure of the right kind.
        ErrnoCase{EPROTO, Read, true, 100}, ErrnoCase{EPROTO, Write, true, 101},
        ErrnoCase{EPROTO, Open, true, 5}));

}  // namespace
