// The byte layout of the sharing-mode locks and the check between openers.
#include "platform/files/share_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/files/dos_error.h"

namespace {

// One byte each, at kShareLockBase + the value.
enum ShareByte : std::int64_t { kReading = 0, kWriting = 1, kDenyingRead = 2, kDenyingWrite = 3 };

struct Intent {
  bool reads = false;
  bool writes = false;
  bool deniesRead = false;
  bool deniesWrite = false;
};

Intent IntentOf(Access access, Share share) {
  Intent intent;
  intent.reads = access != Access::Write;
  intent.writes = access != Access::Read;
  // Compatibility mode behaves as deny-none between openers, as it does
  // between separate DOS processes.
  intent.deniesRead = share == Share::DenyAll || share == Share::DenyRead;
  intent.deniesWrite = share == Share::DenyAll || share == Share::DenyWrite;
  return intent;
}

struct flock ByteLock(ShareByte byte, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kShareLockBase + byte;
  lock.l_len = 1;
  lock.l_pid = 0;  // required for open-file-description locks
  return lock;
}

int Hold(int fd, ShareByte byte) {
  struct flock lock = ByteLock(byte, F_RDLCK);
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    return DosErrorFromErrno(errno, IoOperation::Lock);
  }
  return dos_error::kNone;
}

// Whether another open file description holds `byte`: an exclusive lock
// could not be placed there.
int HeldByOther(int fd, ShareByte byte, bool& held) {
  struct flock probe = ByteLock(byte, F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return DosErrorFromErrno(errno, IoOperation::Lock);
  held = probe.l_type != F_UNLCK;
  return dos_error::kNone;
}

}  // namespace

int TakeShareLocks(int fd, Access access, Share share) {
  const Intent me = IntentOf(access, share);
  const struct {
    bool mine;      // this opener holds the byte
    ShareByte byte;
  } holds[] = {{me.reads, kReading}, {me.writes, kWriting},
               {me.deniesRead, kDenyingRead}, {me.deniesWrite, kDenyingWrite}};
  for (const auto& hold : holds)
    if (hold.mine)
      if (int error = Hold(fd, hold.byte)) return error;

  // Each byte another opener may hold that this opener cannot live with:
  // its access against my denials, its denials against my access.
  const struct {
    bool conflicts;
    ShareByte byte;
  } checks[] = {{me.reads, kDenyingRead}, {me.writes, kDenyingWrite},
                {me.deniesRead, kReading}, {me.deniesWrite, kWriting}};
  for (const auto& check : checks) {
    if (!check.conflicts) continue;
    bool held = false;
    if (int error = HeldByOther(fd, check.byte, held)) return error;
    if (held) {
      NoteHostFailure("in use by another program, whose sharing mode refuses this open");
      return dos_error::kAccessDenied;
    }
  }
  return dos_error::kNone;
}
