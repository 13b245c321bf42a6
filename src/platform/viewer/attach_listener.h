// The attach socket itself: binding it (replacing one left by a door that was
// killed), telling whose a connection is, and removing only our own socket.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace attach {

enum class SocketProbe {
  Nothing,     // no file at the path
  Stale,       // a socket nobody listens on: a killed door's
  Live,        // a socket a running door listens on
  NotASocket,  // some other file, which is left alone
};

// Looks at what is at `path` without waiting: a connect that would have to
// wait (the door's queue is full) still means someone listens.
SocketProbe ProbeSocket(const std::string& path);

struct BoundSocket {
  int fd = -1;  // listening, non-blocking, close-on-exec; -1 on failure
  dev_t device = 0;
  ino_t inode = 0;  // of the socket file, to know it as ours later
  std::string problem;  // why there is none, when fd is -1
};

// Binds and listens at `path` with mode 0600. A stale socket there is
// removed first; a live one or any other file is not touched.
BoundSocket ListenAt(const std::string& path);

// The user id of the process at the other end of a connected socket, as it
// was when that process connected.
std::optional<uid_t> PeerUid(int fd);

// Whether a peer may watch and type: the door's own user, or root.
inline bool PeerAllowed(uid_t peer, uid_t own) { return peer == own || peer == 0; }

// Removes `path` only while it is still the socket (device, inode) that this
// door bound, so a door never removes one that another door has put there
// since. Safe in a signal handler.
void RemoveOwnSocket(const char* path, dev_t device, ino_t inode);

}  // namespace attach
