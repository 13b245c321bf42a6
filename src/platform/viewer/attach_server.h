// AttachServer: a headless door's side of the attach socket. It takes in one
// sysop's viewer at a time, sends it the local screen (all of it on attach,
// then what changed) and takes its keys as PC key codes. It never waits: the
// socket is non-blocking, at most one screen update is queued (later changes
// are folded into the next one), and a viewer that stops reading is dropped.
// Columns and rows count from 0.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/pure/attach_protocol.h"
#include "platform/pure/screen.h"
#include "platform/time/wait_set.h"

class AttachServer {
 public:
  // Milliseconds on a clock that never steps back.
  using Clock = long long (*)();
  // A viewer whose queued bytes have not moved for this long has stopped
  // reading; it is dropped so its buffer cannot grow or hold anything up.
  static constexpr long long kStuckMilliseconds = 5000;
  // Keys taken from viewers and not yet read by the door: as the PC's
  // keyboard buffer, more are dropped until the door reads some.
  static constexpr std::size_t kMaxPendingKeys = 255;
  // Bytes read from the viewer per poll; the rest wait for the next poll.
  static constexpr std::size_t kReadPerPoll = 4096;
  // Bells are dropped rather than queued beyond this.
  static constexpr std::size_t kMaxQueued = 16384;

  // ownUid: the user whose viewers are admitted (besides root).
  AttachServer(WaitSet& waitSet, Clock clock, uid_t ownUid);
  ~AttachServer();
  AttachServer(const AttachServer&) = delete;
  AttachServer& operator=(const AttachServer&) = delete;

  // Starts serving `node` from a socket in `directory`, creating the
  // directory (0700) if needed. Empty on success, otherwise why not; the
  // door then simply runs without a viewer.
  std::string Listen(const std::string& directory, int node);
  // Tells any viewer the door has ended, closes and removes the socket.
  void Stop();

  bool Listening() const { return listenFd_ >= 0; }
  bool HasViewer() const { return viewerFd_ >= 0; }
  const std::string& SocketPath() const { return path_; }

  // Admits and refuses waiting viewers, reads keys, then queues what changed
  // since the viewer's last update and sends what the socket takes.
  void Show(const Screen& screen, int cursorColumn, int cursorRow);
  void Bell();
  // Appends the keys the viewer has typed (an extended key as NUL and code).
  // Newcomers are taken in by Show, which the console calls first.
  void TakeKeys(std::string& keys);
  // After the door has been away (an external program ran), the time a
  // viewer has waited for it does not count against the viewer.
  void Resume();

 private:
  void Service();
  void AcceptWaiting();
  void Admit(int fd);
  void Refuse(int fd, const std::string& why);
  void ReadViewer();
  void TakeFrame(const attach::Frame& frame);
  void Queue(const std::string& bytes);
  void Flush();
  void DropViewer();

  WaitSet& waitSet_;
  Clock clock_;
  uid_t ownUid_;
  int node_ = 0;
  std::string path_;
  int listenFd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;

  int viewerFd_ = -1;
  attach::FrameReader reader_;
  std::string queued_;              // bytes for the viewer not yet sent
  long long queuedSince_ = 0;       // when queued_ last moved
  std::optional<Screen> viewerScreen_;  // what the viewer has once queued_ is sent
  int viewerColumn_ = -1, viewerRow_ = -1;
  std::string keys_;
};
