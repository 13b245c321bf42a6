// DOS sharing modes between two openers: in two processes (a forked child
// holds the first open) and within one process, which must conflict alike.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/files/linux_files.h"
#include "platform/virtual/virtual_process.h"
#include "support/temp_dir.h"

namespace {

struct Mode {
  Access access;
  Share share;
};

struct ShareCase {
  const char* name;
  Mode holder;  // the open already in place
  Mode opener;  // the open tried next
  bool allowed;
};

void PrintTo(const ShareCase& c, std::ostream* out) { *out << c.name; }

constexpr Access R = Access::Read, W = Access::Write, RW = Access::ReadWrite;
constexpr Share Compat = Share::Compatibility, DenyAll = Share::DenyAll, DenyWrite = Share::DenyWrite,
                DenyRead = Share::DenyRead, DenyNone = Share::DenyNone;

const ShareCase kShareCases[] = {
    // Reading a BBS record file deny-write, as the door does for CONFIG.RA.
    {"ReadDenyWrite_vs_ReadDenyNone", {R, DenyWrite}, {R, DenyNone}, true},
    {"ReadDenyWrite_vs_ReadDenyWrite", {R, DenyWrite}, {R, DenyWrite}, true},
    {"ReadDenyWrite_vs_WriteDenyNone", {R, DenyWrite}, {W, DenyNone}, false},
    {"ReadDenyWrite_vs_ReadWriteCompat", {R, DenyWrite}, {RW, Compat}, false},
    {"ReadDenyWrite_vs_ReadDenyAll", {R, DenyWrite}, {R, DenyAll}, false},
    // Writing the caller's record deny-all keeps every other opener out.
    {"ReadWriteDenyAll_vs_ReadDenyNone", {RW, DenyAll}, {R, DenyNone}, false},
    {"ReadWriteDenyAll_vs_WriteDenyNone", {RW, DenyAll}, {W, DenyNone}, false},
    {"ReadWriteDenyAll_vs_ReadCompat", {RW, DenyAll}, {R, Compat}, false},
    {"ReadDenyAll_vs_ReadDenyNone", {R, DenyAll}, {R, DenyNone}, false},
    // A deny-write reader cannot come in while someone writes, and the
    // other way round.
    {"ReadWriteDenyNone_vs_ReadDenyWrite", {RW, DenyNone}, {R, DenyWrite}, false},
    {"WriteDenyNone_vs_ReadDenyWrite", {W, DenyNone}, {R, DenyWrite}, false},
    {"ReadWriteDenyNone_vs_ReadDenyAll", {RW, DenyNone}, {R, DenyAll}, false},
    // Deny-read refuses readers only.
    {"ReadDenyRead_vs_ReadDenyNone", {R, DenyRead}, {R, DenyNone}, false},
    {"ReadDenyRead_vs_WriteDenyNone", {R, DenyRead}, {W, DenyNone}, true},
    {"WriteDenyNone_vs_ReadDenyRead", {W, DenyNone}, {R, DenyRead}, true},
    {"ReadDenyNone_vs_WriteDenyRead", {R, DenyNone}, {W, DenyRead}, false},
    {"ReadDenyNone_vs_WriteDenyWrite", {R, DenyNone}, {W, DenyWrite}, true},
    // USERON.BBS and the node files: nobody restricts anybody.
    {"ReadWriteDenyNone_vs_ReadWriteDenyNone", {RW, DenyNone}, {RW, DenyNone}, true},
    {"ReadWriteCompat_vs_ReadWriteCompat", {RW, Compat}, {RW, Compat}, true},
    {"ReadWriteCompat_vs_ReadWriteDenyNone", {RW, Compat}, {RW, DenyNone}, true},
};

class ShareModes : public ::testing::TestWithParam<std::tuple<ShareCase, bool>> {
 protected:
  ShareModes() : process(dir.path()), files(process) { dir.Write("CONFIG.RA", "config"); }

  int OpenWith(Mode mode, std::unique_ptr<FileHandle>& handle) {
    return files.Open("Config.Ra", mode.access, mode.share, Disposition::OpenExisting, handle);
  }

  TempDir dir;
  VirtualProcess process;
  LinuxFiles files;
};

// A child process that holds an open until the parent lets it go.
class HoldingChild {
 public:
  explicit HoldingChild(const std::function<int(std::unique_ptr<FileHandle>&)>& open) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      std::unique_ptr<FileHandle> handle;
      const char status = open(handle) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &status, 1);
      char ignored;
      (void)!::read(release[0], &ignored, 1);  // returns when the parent closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char status = 'n';
    opened_ = ::read(ready[0], &status, 1) == 1 && status == 'y';
    ::close(ready[0]);
  }
  ~HoldingChild() { Release(); }
  bool opened() const { return opened_; }
  void Release() {
    if (pid_ <= 0) return;
    ::close(release_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool opened_ = false;
};

TEST_P(ShareModes, SecondOpenSucceedsOnlyWhereDosWouldAllowIt) {
  const auto& [c, inAnotherProcess] = GetParam();
  std::unique_ptr<FileHandle> mine, second;
  std::unique_ptr<HoldingChild> child;
  if (inAnotherProcess) {
    child = std::make_unique<HoldingChild>([&](auto& handle) { return OpenWith(c.holder, handle); });
    ASSERT_TRUE(child->opened());
  } else {
    ASSERT_EQ(OpenWith(c.holder, mine), 0);
  }
  const int result = OpenWith(c.opener, second);
  if (c.allowed) {
    EXPECT_EQ(result, 0);
    EXPECT_NE(second, nullptr);
  } else {
    EXPECT_EQ(result, dos_error::kAccessDenied);
    EXPECT_EQ(second, nullptr);
  }
  // Once the first opener has gone, the second open always works.
  second.reset();
  mine.reset();
  if (child) child->Release();
  EXPECT_EQ(OpenWith(c.opener, second), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShareModes, ::testing::Combine(::testing::ValuesIn(kShareCases), ::testing::Bool()),
                         [](const auto& rowInfo) {
                           return std::string(std::get<0>(rowInfo.param).name) +
                                  (std::get<1>(rowInfo.param) ? "_TwoProcesses" : "_OneProcess");
                         });

TEST_F(ShareModes, CreateOrTruncateLeavesTheFileAloneWhenTheShareCheckFails) {
  std::unique_ptr<FileHandle> reader, writer;
  ASSERT_EQ(files.Open("CONFIG.RA", R, DenyWrite, Disposition::OpenExisting, reader), 0);
  EXPECT_EQ(files.Open("config.ra", W, DenyNone, Disposition::CreateOrTruncate, writer), dos_error::kAccessDenied);
  EXPECT_EQ(dir.Read("CONFIG.RA"), "config");
  reader.reset();
  ASSERT_EQ(files.Open("config.ra", W, DenyNone, Disposition::CreateOrTruncate, writer), 0);
  EXPECT_EQ(dir.Read("CONFIG.RA"), "");
}

TEST_F(ShareModes, RecordLocksOnTheDataDoNotMeetTheSharingLocks) {
  // Another program locks the whole of any data it could ever hold.
  std::unique_ptr<FileHandle> locked, opened;
  ASSERT_EQ(files.LockExclusive("CONFIG.RA", locked), 0);
  EXPECT_EQ(files.Open("CONFIG.RA", RW, DenyAll, Disposition::OpenExisting, opened), 0);
}

}  // namespace
