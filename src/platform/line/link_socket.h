// SocketLink: the caller on a connected stream socket handed over with
// --socket FD, speaking telnet, or passing bytes unchanged with --raw when the
// BBS speaks telnet itself. The door owns the socket from then on: Deinit
// keeps it open (the line is opened again after a DOS shell), the destructor
// closes it, and lowering DTR shuts the connection down.
#pragma once

#include <memory>

#include "platform/line/link_stream.h"
#include "platform/pure/link_telnet.h"

class SocketLink : public StreamLink {
 public:
  SocketLink(int fd, bool raw, WaitSet& waitSet, Process& process);
  ~SocketLink() override;

  // False unless the descriptor is a connected stream socket. The port
  // number plays no part: the socket is the line.
  bool Init(std::uint16_t fossilPort) override;
  void Deinit() override;
  void SetDtr(bool raise) override;

 protected:
  void Encode(std::span<const std::uint8_t> bytes) override;
  void Decode(std::span<const std::uint8_t> bytes) override;
  std::size_t KernelOutputQueued() override;
  long WriteSome(const std::uint8_t* data, std::size_t count) override;
  long ReadSome(std::uint8_t* data, std::size_t count) override;

 private:
  int fd_;
  std::unique_ptr<TelnetCodec> telnet_;  // none with --raw
  bool offered_ = false;
  bool localSocket_ = false;  // Unix-domain: written bytes are already the peer's
};
