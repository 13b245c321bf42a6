// StdioLink: the caller on standard input and output (--stdio), raw bytes
// with no protocol. Carrier lasts until the end of input or a broken pipe.
// The descriptors stay the process's: Deinit leaves them open, and puts back
// the output's blocking mode, which the door clears while it holds the line
// so that a caller who stops reading cannot freeze it in a write.
#pragma once

#include "platform/line/link_line_mode.h"
#include "platform/line/link_stream.h"

class StdioLink : public StreamLink {
 public:
  StdioLink(int inFd, int outFd, WaitSet& waitSet, Process& process);
  ~StdioLink() override;

  // False when either descriptor is not open for its direction.
  bool Init(std::uint16_t fossilPort) override;
  void Deinit() override;
  // Lowering DTR closes the output: the caller sees the end of the stream.
  // The descriptor is pointed at /dev/null rather than closed, so a file
  // opened later cannot take its number and receive the caller's output.
  void SetDtr(bool raise) override;

 protected:
  std::size_t KernelOutputQueued() override;
  long ReadSome(std::uint8_t* data, std::size_t count) override;

 private:
  int inFd_;
  int outFd_;
  bool outIsTerminal_ = false;  // only a terminal has an output queue to wait for
  bool inReadsWithoutWaiting_ = false;  // a pipe or socket: one read can be told not to block
  int savedOutFlags_ = -1;  // the output's status flags before the door made it non-blocking
  LineMode mode_;  // when the caller's side is a terminal
};
