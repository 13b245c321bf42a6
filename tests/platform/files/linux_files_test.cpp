// LinuxFiles: opening by disposition, block access, errors as DOS numbers,
// delete, rename and the exclusive lock shared between processes.
#include "platform/files/linux_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include <gtest/gtest.h>

#include "platform/virtual/virtual_process.h"
#include "support/temp_dir.h"

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class LinuxFilesTest : public ::testing::Test {
 protected:
  LinuxFilesTest() : process(dir.path()), files(process) {
    dir.Write("TVPROG.DAT", "0123456789");
    dir.MakeDir("MsgBase");
  }
  int Open(std::string_view path, Access access, Disposition disposition, std::unique_ptr<FileHandle>& out) {
    return files.Open(path, access, Share::DenyNone, disposition, out);
  }
  std::string ReadAll(FileHandle& handle, std::size_t max = 64) {
    std::vector<std::uint8_t> buffer(max);
    std::size_t got = 0;
    EXPECT_EQ(handle.Read(buffer, got), 0);
    return std::string(buffer.begin(), buffer.begin() + static_cast<long>(got));
  }

  TempDir dir;
  VirtualProcess process;
  LinuxFiles files;
};

TEST_F(LinuxFilesTest, ReadsSeeksAndSizesByRecord) {
  std::unique_ptr<FileHandle> handle;
  ASSERT_EQ(Open("TvProg.Dat", Access::Read, Disposition::OpenExisting, handle), 0);
  std::uint64_t size = 0;
  ASSERT_EQ(handle->Size(size), 0);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(ReadAll(*handle, 4), "0123");
  ASSERT_EQ(handle->Seek(7), 0);
  EXPECT_EQ(ReadAll(*handle), "789");  // a short read at the end is no error
  EXPECT_EQ(ReadAll(*handle), "");
  ASSERT_EQ(handle->Seek(100), 0);     // beyond the end: reads nothing
  EXPECT_EQ(ReadAll(*handle), "");
}

TEST_F(LinuxFilesTest, WritesInPlaceAndAppendsAtTheEnd) {
  std::unique_ptr<FileHandle> handle;
  ASSERT_EQ(Open("tvprog.dat", Access::ReadWrite, Disposition::OpenExisting, handle), 0);
  ASSERT_EQ(handle->Seek(2), 0);
  ASSERT_EQ(handle->Write(Bytes("ab")), 0);
  ASSERT_EQ(handle->SeekEnd(), 0);
  ASSERT_EQ(handle->Write(Bytes("Z")), 0);
  ASSERT_EQ(handle->Sync(), 0);
  handle.reset();
  EXPECT_EQ(dir.Read("TVPROG.DAT"), "01ab456789Z");
}

TEST_F(LinuxFilesTest, DispositionsCreateTruncateOrKeep) {
  std::unique_ptr<FileHandle> handle;
  ASSERT_EQ(Open("TVPROG.DAT", Access::Write, Disposition::OpenOrCreate, handle), 0);
  handle.reset();
  EXPECT_EQ(dir.Read("TVPROG.DAT"), "0123456789");

  ASSERT_EQ(Open("Tvprog.dat", Access::Write, Disposition::CreateOrTruncate, handle), 0);
  ASSERT_EQ(handle->Write(Bytes("new")), 0);
  handle.reset();
  EXPECT_EQ(dir.Read("TVPROG.DAT"), "new");
  EXPECT_FALSE(dir.Exists("Tvprog.dat"));  // the existing file was used, not a second spelling

  ASSERT_EQ(Open("MsgBase\\Fresh.Log", Access::Write, Disposition::OpenOrCreate, handle), 0);
  handle.reset();
  EXPECT_TRUE(dir.Exists("MsgBase/Fresh.Log"));  // created as the door spelt it
}

// A rewrite makes a missing file apart from opening one that exists; either
// way, and through a link, what is written afterwards is all the file holds.
TEST_F(LinuxFilesTest, RewriteMakesOrEmptiesTheFileThroughLinksToo) {
  std::unique_ptr<FileHandle> handle;
  ASSERT_EQ(Open("MsgBase\\UserDoes.1", Access::Write, Disposition::CreateOrTruncate, handle), 0);
  ASSERT_EQ(handle->Write(Bytes("first")), 0);
  handle.reset();
  EXPECT_EQ(dir.Read("MsgBase/UserDoes.1"), "first");
  ASSERT_EQ(Open("msgbase\\userdoes.1", Access::Write, Disposition::CreateOrTruncate, handle), 0);
  ASSERT_EQ(handle->Write(Bytes("2nd")), 0);
  handle.reset();
  EXPECT_EQ(dir.Read("MsgBase/UserDoes.1"), "2nd");

  ASSERT_EQ(::symlink((dir / "TVPROG.DAT").c_str(), (dir / "Linked.Dat").c_str()), 0);
  ASSERT_EQ(Open("Linked.Dat", Access::Write, Disposition::CreateOrTruncate, handle), 0);
  ASSERT_EQ(handle->Write(Bytes("via")), 0);
  handle.reset();
  EXPECT_EQ(dir.Read("TVPROG.DAT"), "via");
  ASSERT_EQ(::symlink((dir / "Target.Dat").c_str(), (dir / "Dangling.Dat").c_str()), 0);
  ASSERT_EQ(Open("Dangling.Dat", Access::Write, Disposition::CreateOrTruncate, handle), 0);
  handle.reset();
  EXPECT_TRUE(dir.Exists("Target.Dat"));  // made where the link points, as opening for writing does

  EXPECT_EQ(Open("Gone\\New.Dat", Access::Write, Disposition::CreateOrTruncate, handle), dos_error::kPathNotFound);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(LinuxFilesTest, HandlesRefuseTheDirectionTheyWereNotOpenedFor) {
  std::unique_ptr<FileHandle> reader, writer;
  ASSERT_EQ(Open("TVPROG.DAT", Access::Read, Disposition::OpenExisting, reader), 0);
  EXPECT_EQ(reader->Write(Bytes("x")), dos_error::kFileNotOpenForOutput);
  ASSERT_EQ(Open("TVPROG.DAT", Access::Write, Disposition::OpenExisting, writer), 0);
  std::vector<std::uint8_t> buffer(4);
  std::size_t got = 99;
  EXPECT_EQ(writer->Read(buffer, got), dos_error::kFileNotOpenForInput);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(dir.Read("TVPROG.DAT"), "0123456789");
}

struct OpenFailure {
  const char* path;
  Access access;
  int expected;
};

void PrintTo(const OpenFailure& c, std::ostream* out) { *out << c.path; }

class OpenFailures : public LinuxFilesTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFailures, ReportTheDosError) {
  std::unique_ptr<FileHandle> handle;
  EXPECT_EQ(Open(GetParam().path, GetParam().access, Disposition::OpenExisting, handle), GetParam().expected);
  EXPECT_EQ(handle, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Errors, OpenFailures,
                         ::testing::Values(OpenFailure{"NOFILE.DAT", Access::Read, dos_error::kFileNotFound},
                                           OpenFailure{"NODIR\\FILE.DAT", Access::Read, dos_error::kPathNotFound},
                                           OpenFailure{"TVPROG.DAT\\X", Access::Read, dos_error::kPathNotFound},
                                           OpenFailure{"MSGBASE", Access::Read, dos_error::kAccessDenied},
                                           OpenFailure{"Z:\\FILE.DAT", Access::Read, dos_error::kPathNotFound},
                                           OpenFailure{"", Access::Read, dos_error::kPathNotFound}));

TEST_F(LinuxFilesTest, ReadOnlyFileCannotBeOpenedForWriting) {
  ::chmod((dir / "TVPROG.DAT").c_str(), 0444);
  ::chmod(dir.path().c_str(), 0755);
  // Root writes to anything: the check runs in a child as an ordinary user.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
    std::unique_ptr<FileHandle> handle;
    const int write = Open("TVPROG.DAT", Access::Write, Disposition::OpenExisting, handle);
    const int read = Open("TVPROG.DAT", Access::Read, Disposition::OpenExisting, handle);
    ::_exit(write == dos_error::kAccessDenied && read == 0 ? 0 : 10 + write);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LinuxFilesTest, FullDiskIsAWriteError) {
  // A file-size limit stands in for a full disk: the kernel refuses the
  // write beyond it with EFBIG, as a full file system does with ENOSPC.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::unique_ptr<FileHandle> handle;
    if (Open("BIG.DAT", Access::Write, Disposition::CreateOrTruncate, handle) != 0) ::_exit(1);
    const std::vector<std::uint8_t> block(4096, 'x');
    ::_exit(handle->Write(block));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), dos_error::kDiskFull);
  EXPECT_EQ(dir.Read("BIG.DAT").size(), 1024u);  // what fitted was written
}

TEST_F(LinuxFilesTest, DeleteRemovesTheFileWhateverItsSpelling) {
  EXPECT_EQ(files.Delete("tvprog.dat"), 0);
  EXPECT_FALSE(dir.Exists("TVPROG.DAT"));
  EXPECT_EQ(files.Delete("tvprog.dat"), dos_error::kFileNotFound);
  EXPECT_EQ(files.Delete("NoDir\\UserDoes.1"), dos_error::kPathNotFound);
  EXPECT_EQ(files.Delete("MsgBase"), dos_error::kAccessDenied);
  EXPECT_TRUE(dir.Exists("MsgBase"));
}

TEST_F(LinuxFilesTest, RenameReplacesTheExistingFileInOneStep) {
  dir.Write("TvProg.$$$", "fresh");
  ASSERT_EQ(files.Rename("TVPROG.$$$", "TvProg.Dat"), 0);
  EXPECT_EQ(dir.Read("TVPROG.DAT"), "fresh");
  EXPECT_FALSE(dir.Exists("TvProg.Dat"));
  EXPECT_FALSE(dir.Exists("TvProg.$$$"));

  EXPECT_EQ(files.Rename("MISSING.$$$", "TVPROG.DAT"), dos_error::kFileNotFound);
  EXPECT_EQ(files.Rename("NoDir\\A.$$$", "TVPROG.DAT"), dos_error::kPathNotFound);
  EXPECT_EQ(files.Rename("TVPROG.DAT", "NoDir\\TVPROG.DAT"), dos_error::kPathNotFound);
  EXPECT_EQ(dir.Read("TVPROG.DAT"), "fresh");
}

struct ReplacementFailure {
  const char* path;
  int expected;
};

void PrintTo(const ReplacementFailure& c, std::ostream* out) { *out << c.path; }

class ReplacementFailures : public LinuxFilesTest, public ::testing::WithParamInterface<ReplacementFailure> {};

// Only a file the door could rewrite in place gets a replacement; nothing is
// created when it cannot.
TEST_P(ReplacementFailures, ReportTheDosErrorAndCreateNothing) {
  dir.Write("READONLY.DAT", "kept");
  ::chmod((dir / "READONLY.DAT").c_str(), 0444);
  ReplacementFile replacement;
  std::unique_ptr<FileHandle> handle;
  EXPECT_EQ(files.CreateReplacement(GetParam().path, "TvProg.Tmp", Files::Missing::Fails, replacement, handle), GetParam().expected);
  EXPECT_EQ(handle, nullptr);
  EXPECT_FALSE(dir.Exists("TvProg.Tmp"));
  EXPECT_FALSE(dir.Exists("MsgBase/TvProg.Tmp"));
}

INSTANTIATE_TEST_SUITE_P(Errors, ReplacementFailures,
                         ::testing::Values(ReplacementFailure{"NOFILE.DAT", dos_error::kFileNotFound},
                                           ReplacementFailure{"NODIR\\FILE.DAT", dos_error::kPathNotFound},
                                           ReplacementFailure{"MSGBASE", dos_error::kAccessDenied},
                                           ReplacementFailure{"ReadOnly.Dat", dos_error::kAccessDenied}));

// A leftover of an interrupted save is found whatever its spelling and
// replaced by a new, empty file.
TEST_F(LinuxFilesTest, ReplacementTakesTheLeftoversPlace) {
  dir.Write("TVPROG.TMP", "left over");
  ReplacementFile replacement;
  std::unique_ptr<FileHandle> handle;
  ASSERT_EQ(files.CreateReplacement("tvprog.dat", "TvProg.Tmp", Files::Missing::Fails, replacement, handle), 0);
  EXPECT_EQ(replacement.target, dir / "TVPROG.DAT");
  EXPECT_EQ(replacement.temporary, dir / "TVPROG.TMP");
  ASSERT_EQ(handle->Write(Bytes("new")), 0);
  handle.reset();
  EXPECT_EQ(dir.Read("TVPROG.TMP"), "new");
  EXPECT_FALSE(dir.Exists("TvProg.Tmp"));
}

// What goes with a file lies beside the file a link points at, else beside
// the path as it stands, found whatever its spelling.
TEST_F(LinuxFilesTest, BesideTheFinalTargetFollowsLinksOnly) {
  dir.Write("MsgBase/Shared.Dat");
  dir.Write("MsgBase/SHARED.LCK");
  ASSERT_EQ(::symlink((dir / "MsgBase/Shared.Dat").c_str(), (dir / "Linked.Dat").c_str()), 0);
  EXPECT_EQ(files.BesideFinalTarget("Linked.Dat", "Shared.Lck"), dir / "MsgBase/SHARED.LCK");
  EXPECT_EQ(files.BesideFinalTarget("tvprog.dat", "TvSave.Lck"), dir / "TvSave.Lck");
  EXPECT_EQ(files.BesideFinalTarget("Missing.Dat", "TvSave.Lck"), dir / "TvSave.Lck");
  EXPECT_EQ(files.BesideFinalTarget("Z:\\Missing.Dat", "TvSave.Lck"), "");
}

// A link planted in the lock's place is no lock any node takes: it goes,
// and the lock is taken on a file of the door's own, never where it pointed.
TEST_F(LinuxFilesTest, LockFileIsNeverCreatedThroughALink) {
  for (const bool dangling : {true, false}) {
    SCOPED_TRACE(dangling ? "dangling" : "to a file");
    if (!dangling) dir.Write("MsgBase/Planted", "precious");
    ASSERT_EQ(::symlink((dir / "MsgBase/Planted").c_str(), (dir / "TvSave.Lck").c_str()), 0);
    std::unique_ptr<FileHandle> lock;
    EXPECT_EQ(files.LockExclusive("TvSave.Lck", lock), 0);
    EXPECT_NE(lock, nullptr);
    struct stat info;
    ASSERT_EQ(::lstat((dir / "TvSave.Lck").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(dir.Exists("MsgBase/Planted"), !dangling);
    if (!dangling) {
      EXPECT_EQ(dir.Read("MsgBase/Planted"), "precious");
    }
    lock.reset();
    ::unlink((dir / "TvSave.Lck").c_str());
  }
}

// A directory in the lock's place is not the door's to remove: no lock, and
// the reason says what is there.
TEST_F(LinuxFilesTest, DirectoryInTheLocksPlaceIsNoLockAndSaysSo) {
  ASSERT_EQ(::mkdir((dir / "TvSave.Lck").c_str(), 0755), 0);
  std::unique_ptr<FileHandle> lock;
  EXPECT_EQ(files.LockExclusive("TvSave.Lck", lock), dos_error::kAccessDenied);
  EXPECT_EQ(lock, nullptr);
  EXPECT_EQ(files.LastFailureReason(), "a directory, not a lock file");
}

TEST_F(LinuxFilesTest, ExclusiveLockIsHeldAgainstOtherProcessesUntilReleased) {
  // The other node is forked before the lock is taken, so it shares none of
  // our descriptors; it asks for the lock once told to.
  int go[2], done[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(go[1]);
    ::close(done[0]);
    char ignored;
    if (::read(go[0], &ignored, 1) != 1) ::_exit(1);
    LinuxFiles other(process);
    std::unique_ptr<FileHandle> theirs;
    const char result = other.LockExclusive("TVSAVE.LCK", theirs) == 0 ? 'y' : 'n';
    (void)!::write(done[1], &result, 1);
    ::_exit(0);
  }
  ::close(go[0]);
  ::close(done[1]);

  std::unique_ptr<FileHandle> lock;
  ASSERT_EQ(files.LockExclusive("TvSave.Lck", lock), 0);
  EXPECT_TRUE(dir.Exists("TvSave.Lck"));
  ASSERT_EQ(::write(go[1], "g", 1), 1);
  // While held, the lock shows to any other open of the file.
  const int probeFd = ::open((dir / "TvSave.Lck").c_str(), O_RDWR);
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_len = 1;
  ASSERT_EQ(::fcntl(probeFd, F_OFD_GETLK, &probe), 0);
  EXPECT_NE(probe.l_type, F_UNLCK);
  ::close(probeFd);
  struct pollfd waiting {done[0], POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 0), 0) << "the other node got the lock while it was held";

  lock.reset();
  char result = 'n';
  EXPECT_EQ(::read(done[0], &result, 1), 1);
  EXPECT_EQ(result, 'y');
  ::close(go[1]);
  ::close(done[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace
