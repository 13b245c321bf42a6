// EXITINFO.BBS held by another process when a remote caller leaves through
// the closing screen: the BBS reading it, the BBS writing it, or a program
// holding a plain POSIX record lock on it. The door says it cannot write the
// record (the line is released by then, so the message goes to the local
// screen and standard error), ends with exit code 0 and leaves the file
// exactly as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>

#include <memory>

#include "faults_socket_call.h"
#include "platform/files/linux_files.h"
#include "platform/virtual/virtual_process.h"
#include "support/temp_dir.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Something holding the file for as long as it lives.
class Holder {
 public:
  virtual ~Holder() = default;
};

// A DOS-style open with a sharing mode, as the BBS makes it.
class SharedOpen : public Holder {
 public:
  SharedOpen(const std::string& dir, const std::string& path, Access access, Share share)
      : process_(dir), files_(process_) {
    if (files_.Open(path, access, share, Disposition::OpenExisting, handle_) != 0) handle_.reset();
  }
  bool holding() const { return handle_ != nullptr; }

 private:
  VirtualProcess process_;
  LinuxFiles files_;
  std::unique_ptr<FileHandle> handle_;
};

// A classic fcntl write lock over the whole file, as a Unix program takes it.
class RecordLock : public Holder {
 public:
  explicit RecordLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    holding_ = fd_ >= 0 && fcntl(fd_, F_SETLK, &whole) == 0;
  }
  ~RecordLock() override {
    if (fd_ >= 0) close(fd_);
  }
  bool holding() const { return holding_; }

 private:
  int fd_;
  bool holding_ = false;
};

struct LockRow {
  const char* name;
  std::unique_ptr<Holder> (*hold)(const TempDir&, bool& holding);
};

void PrintTo(const LockRow& row, std::ostream* out) { *out << row.name; }

template <Access access, Share share>
std::unique_ptr<Holder> HoldShared(const TempDir& dir, bool& holding) {
  auto held = std::make_unique<SharedOpen>(dir.path(), dir / "NODE1/EXITINFO.BBS", access, share);
  holding = held->holding();
  return held;
}

std::unique_ptr<Holder> HoldRecordLock(const TempDir& dir, bool& holding) {
  auto held = std::make_unique<RecordLock>(dir / "NODE1/EXITINFO.BBS");
  holding = held->holding();
  return held;
}

const LockRow kLockRows[] = {
    {"BbsReadingDenyWrite", HoldShared<Access::Read, Share::DenyWrite>},
    {"BbsWritingDenyAll", HoldShared<Access::ReadWrite, Share::DenyAll>},
    {"PosixRecordLock", HoldRecordLock},
};

class ExitInfoLockedTest : public ::testing::TestWithParam<LockRow> {
 protected:
  void SetUp() override { ASSERT_EQ(WriteRemoteInstallation(dir.path()), ""); }
  TempDir dir;
};

TEST_P(ExitInfoLockedTest, MessageExitCodeFiveFileUntouched) {
  const std::string before = dir.Read("NODE1/EXITINFO.BBS");
  SocketCall call(dir.path());
  ASSERT_TRUE(call.WaitFor(ListingShown)) << call.screen.Dump();
  // Taken once the door has read the record, as a BBS that looks at it
  // during the call would.
  bool holding = false;
  const std::unique_ptr<Holder> held = GetParam().hold(dir, holding);
  ASSERT_TRUE(holding);
  call.Send("\r");  // EXiT: the closing screen, then the write-back
  const DoorEnd end = call.WaitForEnd(20, true);

  const std::string message = "Error while opening: " + dir.path() + "/NODE1/EXITINFO.BBS (Write)";
  // Access denied, as a sharing conflict is: not 0, which the BBS would
  // take for the record written back.
  EXPECT_EQ(end.exitCode, 5) << end.standardError;
  EXPECT_THAT(end.standardError, HasSubstr(message + "\nPlease check this out and run again.\n"));
  EXPECT_EQ(dir.Read("NODE1/EXITINFO.BBS"), before);
  EXPECT_THAT(dir.Read("RA/RA.LOG"), HasSubstr("RA01 User Quits vOSK's Tv-Vantor\r\n"));
  EXPECT_THAT(dir.Read("RA/RA.LOG"),
              HasSubstr("RA01 Caller's record NOT written back: " + dir.path() + "/NODE1/EXITINFO.BBS: "));
  // The message is the sysop's: the released line is not written to, so
  // the door does not take the caller for lost.
  EXPECT_THAT(dir.Read("RA/RA.LOG"), Not(HasSubstr("Carrier lost.")));
  EXPECT_THAT(call.screen.Dump(), Not(HasSubstr("Error while opening")));
  // The handler stops at the failed write-back, but the door is over: the
  // activity file goes.
  EXPECT_FALSE(dir.Exists("RA/SEMA/UserDoes.1"));
}

INSTANTIATE_TEST_SUITE_P(Holders, ExitInfoLockedTest, ::testing::ValuesIn(kLockRows),
                         [](const auto& rowInfo) { return std::string(rowInfo.param.name); });

}  // namespace
}  // namespace e2e
