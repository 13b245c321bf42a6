// Link: the caller's line, with the operations and status bits of a FOSSIL
// serial driver, over whichever back end the command line chose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class Link {
 public:
  static constexpr std::uint16_t kCarrierDetect = 0x0080;
  static constexpr std::uint16_t kByteWaiting = 0x0100;
  static constexpr std::uint16_t kTransmitEmpty = 0x4000;

  virtual ~Link() = default;
  // Opens the line for the FOSSIL port number (0 = COM1). False when the line
  // cannot be opened: no such device, a descriptor that is not a connected
  // socket, or a port that names no line.
  virtual bool Init(std::uint16_t fossilPort) = 0;
  virtual void Deinit() = 0;
  // The FOSSIL status word. Reading it is a poll: pending output is flushed first.
  virtual std::uint16_t LineStatus() = 0;
  // The poll of every key poll: the line's carrier, with the output written
  // and the input read as for LineStatus, but without asking how much the
  // kernel still has to send (a system call no key poll needs). A line may
  // look at the wire less often than it is polled, as long as a key or a
  // hang-up is still seen within a few milliseconds.
  virtual bool PollCarrier() { return (LineStatus() & kCarrierDetect) != 0; }
  // The carrier as the line last saw it, without asking the line again (no
  // system call, no flush): the check made for every byte sent, so that
  // sending stays one write per poll rather than one per byte.
  virtual bool CarrierSeen() { return (LineStatus() & kCarrierDetect) != 0; }
  // Whether a byte from the caller, read by the last status poll, is waiting:
  // no system call, so a poll reads the line once for carrier, byte waiting
  // and input alike.
  virtual bool ByteReceived() { return (LineStatus() & kByteWaiting) != 0; }
  // Whether the carrier can go without the line becoming readable (a modem's
  // DCD), so that a waiting door must ask for it now and then.
  virtual bool CarrierShownOnlyWhenAsked() { return false; }
  // Whether output is held back because the line took no more at the last
  // poll: a waiting door then looks again at the next tick.
  virtual bool OutputHeldBack() { return false; }
  // Bytes written but not yet on the line (ours and the kernel's), so a
  // wait for the line to drain can tell a slow line from a stalled one.
  virtual std::size_t OutputQueued() { return 0; }
  // One byte from the caller; callers test kByteWaiting first.
  virtual std::uint8_t ReceiveByte() = 0;
  // Queues bytes for the caller; they go out in large writes: when the door
  // is about to sleep (SendQueued), reads the status, waits for the output
  // to drain, or has queued enough for a poll to write them.
  virtual void Send(std::span<const std::uint8_t> bytes) = 0;
  // Writes out whatever is queued.
  virtual void Flush() = 0;
  // Writes what is queued as far as the line takes it now, without waiting
  // for room: the door is about to sleep, and what it sent must not wait
  // for it to wake. A line whose polls write everything needs nothing here.
  virtual void SendQueued() {}
  // Throws away output not yet sent (queued and, where possible, the kernel's).
  virtual void PurgeOutput() = 0;
  virtual void SetBreak(bool on) = 0;
  // Lowering DTR hangs up: the modem drops the line, a socket is shut down.
  virtual void SetDtr(bool raise) = 0;
  // Told that the call is local (no caller: the line is never opened).
  // Empty when the door can run the call so; otherwise why it cannot, for a
  // line whose terminal a person is looking at and which the door would
  // leave dead.
  virtual std::string LocalCall() { return {}; }
};
