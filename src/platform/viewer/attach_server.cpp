// AttachServer: admitting viewers, queueing screen updates and keys, and
// dropping viewers that stop reading. Columns and rows count from 0.
#include "platform/viewer/attach_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/viewer/attach_cleanup.h"
#include "platform/viewer/attach_directory.h"
#include "platform/viewer/attach_listener.h"

using attach::EncodeFrame;
using attach::FrameType;

namespace {

// Connections taken from the listening queue per poll: the one viewer and a
// few to refuse; more wait for the next poll.
constexpr int kAcceptsPerPoll = 4;

std::string NodeText(int node) { return "node " + std::to_string(node); }

}  // namespace

AttachServer::AttachServer(WaitSet& waitSet, Clock clock, uid_t ownUid)
    : waitSet_(waitSet), clock_(clock), ownUid_(ownUid) {}

AttachServer::~AttachServer() { Stop(); }

std::string AttachServer::Listen(const std::string& directory, int node) {
  Stop();
  if (std::string problem = attach::PrepareAttachDirectory(directory, ownUid_); !problem.empty()) return problem;
  const std::string path = attach::AttachSocketPath(directory, node);
  attach::BoundSocket bound = attach::ListenAt(path);
  if (bound.fd < 0) return bound.problem;
  node_ = node;
  path_ = path;
  listenFd_ = bound.fd;
  device_ = bound.device;
  inode_ = bound.inode;
  attach::RemoveSocketOnExit(path_, device_, inode_);
  waitSet_.Watch(listenFd_);
  return {};
}

void AttachServer::Stop() {
  if (HasViewer()) {
    queued_ += EncodeFrame(FrameType::Ended, {});
    Flush();
    DropViewer();
  }
  if (!Listening()) return;
  waitSet_.Unwatch(listenFd_);
  close(listenFd_);
  listenFd_ = -1;
  attach::RemoveOwnSocket(path_.c_str(), device_, inode_);
  attach::ForgetSocketOnExit();
}

void AttachServer::Service() {
  if (!Listening()) return;
  AcceptWaiting();
  if (HasViewer()) ReadViewer();
}

void AttachServer::AcceptWaiting() {
  // Only when the door's wait saw someone knock: an accept that finds nobody
  // still costs the kernel a socket made and thrown away, and even a look
  // costs a system call at every poll of the door.
  if (!waitSet_.TakeWoken(listenFd_)) return;
  pollfd waiting{listenFd_, POLLIN, 0};
  if (poll(&waiting, 1, 0) <= 0) return;
  for (int i = 0; i < kAcceptsPerPoll; ++i) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    const std::optional<uid_t> peer = attach::PeerUid(fd);
    // A viewer that has gone (or a door's probe that only looked whether
    // this one is alive) gives up its place before a newcomer is refused.
    if (HasViewer()) ReadViewer();
    // Whoever can watch can also type, and a sysop key can open a shell.
    if (!peer || !attach::PeerAllowed(*peer, ownUid_)) {
      Refuse(fd, NodeText(node_) + " can be watched only by its door's own user");
    } else if (HasViewer()) {
      Refuse(fd, NodeText(node_) + " already has a viewer attached; only one may watch at a time");
    } else {
      Admit(fd);
    }
  }
}

void AttachServer::Refuse(int fd, const std::string& why) {
  const std::string frame = EncodeFrame(FrameType::Refused, why);
  // A fresh connection's buffer takes these few bytes at once; if not, the
  // viewer just sees the connection close.
  (void)send(fd, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  close(fd);
}

void AttachServer::Admit(int fd) {
  viewerFd_ = fd;
  reader_ = attach::FrameReader();
  viewerScreen_.reset();
  viewerColumn_ = viewerRow_ = -1;
  queued_ = EncodeFrame(FrameType::Welcome, std::string(1, static_cast<char>(node_)));
  queuedSince_ = clock_();
  waitSet_.Watch(fd);
}

void AttachServer::ReadViewer() {
  char buffer[kReadPerPoll];
  const ssize_t got = recv(viewerFd_, buffer, sizeof buffer, MSG_DONTWAIT);
  if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    DropViewer();  // the viewer detached or went away
    return;
  }
  if (got < 0) return;
  reader_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
  while (std::optional<attach::Frame> frame = reader_.Next()) TakeFrame(*frame);
  if (reader_.Broken()) DropViewer();
}

void AttachServer::TakeFrame(const attach::Frame& frame) {
  // Only keys travel this way; anything else means the peer is confused.
  if (frame.type != FrameType::Keys) {
    DropViewer();
    return;
  }
  const std::string keys = attach::SanitiseKeys(frame.payload);
  // A frame is a whole typing burst: kept or dropped whole, so an extended
  // key is never split from its code.
  if (keys_.size() + keys.size() <= kMaxPendingKeys) keys_ += keys;
}

void AttachServer::Show(const Screen& screen, int cursorColumn, int cursorRow) {
  Service();
  if (!HasViewer()) return;
  // While an update is still on its way, newer changes wait and go out
  // together in the next one: the queue never holds more than one screen.
  if (queued_.empty() || !viewerScreen_) {
    const bool moved = cursorColumn != viewerColumn_ || cursorRow != viewerRow_;
    if (!viewerScreen_ || !(*viewerScreen_ == screen) || moved) {
      Queue(EncodeFrame(FrameType::Cells, attach::EncodeCells(viewerScreen_ ? &*viewerScreen_ : nullptr, screen,
                                                               cursorColumn, cursorRow)));
      viewerScreen_ = screen;
      viewerColumn_ = cursorColumn;
      viewerRow_ = cursorRow;
    }
  }
  Flush();
}

void AttachServer::Bell() {
  if (HasViewer() && queued_.size() < kMaxQueued) Queue(EncodeFrame(FrameType::Bell, {}));
}

void AttachServer::TakeKeys(std::string& keys) {
  // The console shows the screen (which takes newcomers in) just before it
  // asks for keys, so only the viewer's own socket needs a look here.
  if (HasViewer()) ReadViewer();
  // Asked at every poll, and nearly always with nothing to hand over.
  if (keys_.empty()) return;
  keys += keys_;
  keys_.clear();
}

void AttachServer::Resume() { queuedSince_ = clock_(); }

void AttachServer::Queue(const std::string& bytes) {
  if (queued_.empty()) queuedSince_ = clock_();
  queued_ += bytes;
}

void AttachServer::Flush() {
  if (!HasViewer() || queued_.empty()) return;
  const ssize_t sent = send(viewerFd_, queued_.data(), queued_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  // What the viewer has no room for now goes when it has: the door's wait
  // wakes for that, as a door asleep at a prompt would not look otherwise.
  if (sent > 0) {
    queued_.erase(0, static_cast<std::size_t>(sent));
    queuedSince_ = clock_();
    waitSet_.WatchWritable(viewerFd_, !queued_.empty());
    return;
  }
  waitSet_.WatchWritable(viewerFd_, true);
  if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
    DropViewer();
    return;
  }
  if (clock_() - queuedSince_ >= kStuckMilliseconds) DropViewer();
}

void AttachServer::DropViewer() {
  if (!HasViewer()) return;
  waitSet_.WatchWritable(viewerFd_, false);
  waitSet_.Unwatch(viewerFd_);
  close(viewerFd_);
  viewerFd_ = -1;
  queued_.clear();
  // Keys the viewer typed before it went are kept: the sysop meant them.
  viewerScreen_.reset();
}
