// SocketLink: a connected stream socket as the caller's line.
#include "platform/line/link_socket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <linux/sockios.h>

#include "platform/process/inherited_descriptor.h"

namespace {
// The door gathers what it sends into one write per look at the line, so
// Nagle's algorithm has nothing to gather; it would only hold the last
// packet of a screen or of a key's answer back until the caller's delayed
// acknowledgement (some 40 ms) of the one before.
void SendWithoutDelay(int fd, int domain) {
  if (domain != AF_INET && domain != AF_INET6) return;
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}
}  // namespace

SocketLink::SocketLink(int fd, bool raw, WaitSet& waitSet, Process& process)
    : StreamLink(waitSet, process), fd_(fd) {
  if (!raw) {
    telnet_ = std::make_unique<TelnetCodec>([this](auto bytes) { QueueWire(bytes); },
                                            [this](auto bytes) { QueueReceived(bytes); });
  }
}

SocketLink::~SocketLink() {
  Detach();
  if (fd_ >= 0) close(fd_);
}

bool SocketLink::Init(std::uint16_t) {
  if (fd_ < 0 || !IsConnectedStreamSocket(fd_)) return false;
  int domain = 0;
  socklen_t length = sizeof domain;
  if (getsockopt(fd_, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0) domain = AF_UNSPEC;
  localSocket_ = domain == AF_UNIX;
  SendWithoutDelay(fd_, domain);
  Attach(fd_, fd_);
  // Offered once per connection: after a DOS shell the options still stand.
  if (telnet_ && !offered_) {
    telnet_->Offer();
    offered_ = true;
  }
  return true;
}

void SocketLink::Deinit() {
  Flush();
  Detach();
}

void SocketLink::SetDtr(bool raise) {
  if (raise || fd_ < 0) return;
  // What the door wrote before hanging up still reaches the caller, as far
  // as the connection takes it without waiting.
  FlushWhatFits();
  shutdown(fd_, SHUT_RDWR);
  MarkHungUp();
}

// Encoded here rather than through the codec's sink, so that a statement
// with no FFh goes to the queue in one direct call.
void SocketLink::Encode(std::span<const std::uint8_t> bytes) {
  if (telnet_) {
    EncodeTelnetData(bytes, [this](std::span<const std::uint8_t> piece) { QueueWire(piece); });
  } else {
    QueueWire(bytes);
  }
}

void SocketLink::Decode(std::span<const std::uint8_t> bytes) {
  if (telnet_) {
    telnet_->Receive(bytes);
  } else {
    QueueReceived(bytes);
  }
}

std::size_t SocketLink::KernelOutputQueued() {
  // A local (Unix-domain) socket hands written bytes straight to the peer's
  // receive queue: they have left the door. On a network socket the bytes
  // are on the line once the kernel has sent them: waiting for the peer's
  // acknowledgement as well would hold the next screen for the caller's
  // delayed acknowledgement of the last small segment (some 40 ms), and what
  // is in flight still arrives after the door closes the socket. A caller
  // who stops reading closes the window, so what is unsent stays counted.
  if (localSocket_) return 0;
  int queued = 0;
  if (ioctl(fd_, SIOCOUTQNSD, &queued) != 0 && ioctl(fd_, SIOCOUTQ, &queued) != 0) return 0;
  return queued > 0 ? static_cast<std::size_t>(queued) : 0;
}

long SocketLink::WriteSome(const std::uint8_t* data, std::size_t count) {
  // Never blocks and never raises SIGPIPE: a full socket is waited on with
  // poll, a closed one reports EPIPE.
  return send(fd_, data, count, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// The socket may be a blocking one the BBS handed over; the flag makes this
// one read non-blocking whatever the descriptor's mode.
long SocketLink::ReadSome(std::uint8_t* data, std::size_t count) { return recv(fd_, data, count, MSG_DONTWAIT); }
