// StreamLink: what every descriptor-backed back end of the caller's line
// shares: output held in user space and written in large writes, a receive
// queue filled without blocking, and the carrier as "present until the line
// is gone" unless the back end has modem lines to ask.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "platform/line/link.h"
#include "platform/line/output_queue.h"
#include "platform/time/coarse_clock.h"

class Process;
class WaitSet;

class StreamLink : public Link {
 public:
  // Once this much is queued, a send writes it out even before the next
  // poll, waiting while the line is full until less than a look's worth is
  // left: a slow line holds the door for half of this at a time.
  // A streaming door's looks write half of it at a time (kLookEveryBytes):
  // 64 KiB writes, as a plain copy makes: every write wakes the caller's
  // side once, and a wake-up (on a virtual machine above all) costs more
  // than the copy of a few thousand bytes.
  static constexpr std::size_t kOutputCapacity = 131072;
  // A door that streams output polls the line after every short statement;
  // looking at the line each time would cost system calls for nothing. A
  // poll looks (writes what the line takes, reads once, asks the modem)
  // when the door's wait saw the line move, when this much output has been
  // queued since the last look, or when the last look is this old by the
  // look's clock (LookClock): a stop key or a hang-up is still seen within
  // a few milliseconds.
  static constexpr std::size_t kLookEveryBytes = kOutputCapacity / 2;
  static constexpr std::chrono::microseconds kLookInterval{1000};
  // The receive queue stops taking bytes from the descriptor at this size; the
  // rest waits in the kernel, so a caller who floods the line costs no memory.
  static constexpr std::size_t kReceiveCapacity = 65536;
  // Reading the line can queue output of its own (a protocol's answers to the
  // caller's requests). While this much is queued that the line has not
  // taken, the line is not read, and the wait no longer wakes for its input:
  // a caller who sends requests without reading the answers is held in the
  // kernel's buffers like any caller who stops reading, and the door's next
  // write meets the full line and its stall limit.
  static constexpr std::size_t kReadWhileQueuedBelow = kOutputCapacity;

  StreamLink(WaitSet& waitSet, Process& process);
  ~StreamLink() override;

  // A look at the line, every time: writes what the line takes now (the
  // rest waits for the next look), reads what has arrived once, and sees
  // the carrier and whether everything has gone out.
  std::uint16_t LineStatus() override;
  // A look when one is due (see kLookEveryBytes), else the carrier as last
  // seen with the hang-up signal taken into account: no system call. This
  // and the other operations of every poll and every send are final, so
  // that the line's calls among them need no dispatch.
  bool PollCarrier() final;
  bool ByteReceived() final { return !received_.empty(); }
  bool OutputHeldBack() override { return heldBack_ && !output_.empty(); }
  void SendQueued() override;
  std::size_t OutputQueued() override;
  std::uint8_t ReceiveByte() override;
  void Send(std::span<const std::uint8_t> bytes) final;
  // Writes out everything queued, waiting while the line is full (as FOSSIL
  // function 01h does) until it has room, is gone, or the door is asked to
  // stop. A caller who takes nothing for kStallLimit is taken to have gone.
  void Flush() override;
  static constexpr std::chrono::seconds kStallLimit{30};
  // The soonest and the latest a wait for the kernel's last bytes looks again.
  static constexpr std::chrono::microseconds kDrainLookSoonest{500};
  static constexpr std::chrono::milliseconds kDrainLookLatest{55};
  void PurgeOutput() override;
  void SetBreak(bool) override {}
  bool CarrierSeen() final;

 protected:
  // The descriptors the line reads from and writes to (the same one for a
  // device or a socket). The input descriptor is registered with the wait set.
  void Attach(int inFd, int outFd);
  void Detach();
  bool Attached() const { return inFd_ >= 0; }
  int inFd() const { return inFd_; }
  int outFd() const { return outFd_; }

  // Writes what the line takes now and drops the rest: for hanging up,
  // which must not wait on a caller who has stopped reading.
  void FlushWhatFits();

  // Bytes for the wire, after any protocol encoding. Only queued: what a
  // decoder answers while the line is read goes out at the next write, so
  // that no write is made from inside a read (nor a read from inside a write).
  void QueueWire(std::span<const std::uint8_t> bytes);
  // Bytes for the door, after any protocol decoding.
  void QueueReceived(std::span<const std::uint8_t> bytes);
  // The line is gone for good (end of input, hang-up, broken pipe): no
  // carrier from now on, and nothing more is written.
  void MarkHungUp();
  bool HungUp() const { return hungUp_; }
  // A freshly opened device starts with the line up again.
  void ClearHangUp() { hungUp_ = false; }

  // What the door sends, on its way to the wire: a protocol encodes it here.
  virtual void Encode(std::span<const std::uint8_t> bytes) { QueueWire(bytes); }
  // What arrived on the wire, on its way to the door: a protocol decodes it here.
  virtual void Decode(std::span<const std::uint8_t> bytes) { QueueReceived(bytes); }
  // DCD where the line has modem lines; nothing where it has none.
  virtual std::optional<bool> ModemCarrier() { return std::nullopt; }
  // Bytes written that the kernel has not yet put on the line.
  virtual std::size_t KernelOutputQueued() { return 0; }
  // Throws away what the kernel still holds for the line, where it can.
  virtual void PurgeKernelOutput() {}
  // One write attempt: the byte count, or -1 with errno set.
  virtual long WriteSome(const std::uint8_t* data, std::size_t count);
  // One read that never blocks: the byte count, 0 at the end of input, or -1
  // with errno set (EAGAIN: nothing there). The input descriptor may be one
  // that blocks (a standard input shared with the BBS), so by default the
  // line is looked at first; a back end whose reads cannot block reads at once.
  virtual long ReadSome(std::uint8_t* data, std::size_t count);
  // The clock that times the looks at the line (a test moves its own): the
  // kernel's coarse clock, since every poll reads it, and it costs a few
  // nanoseconds where the exact clock costs some twenty, a tenth of what
  // the door spends on a chunk of a display file. A look is then late by
  // at most the coarse clock's lag (a timer interrupt or two).
  virtual std::chrono::steady_clock::time_point LookClock() const { return coarse_clock::Now(); }
  // The exact clock, which times how fast the line takes its last bytes
  // while a drain waits for them (a test moves its own).
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }

 private:
  void StopWatching();
  bool LookDue();
  void Look();
  void ReadAvailable();
  // How a write of the queued output treats a line that takes no more now:
  // waits until everything is written; waits only while a look's worth or
  // more is left (kLookEveryBytes: a full queue makes room for the next
  // statements, and a slow line holds the door no longer than when the
  // queue was half its size); keeps the rest; drops the rest.
  enum class WhenFull { Wait, WaitForRoom, KeepRest, DropRest };
  void WriteOut(WhenFull whenFull);
  void WaitWritable();
  // Watches the input for the idle wait while the line may be read (see
  // kReadWhileQueuedBelow), and stops watching it while it may not.
  void WatchInputWhileReadable();
  bool MayRead() const { return output_.size() < kReadWhileQueuedBelow; }
  bool KernelStillSending();
  // While the kernel still holds bytes the door has written, asks the next
  // wait to look again about when the last of them should have gone, at the
  // rate the line took the ones before.
  void LookAgainWhenDrained(std::size_t kernelQueued);
  bool CarrierNow();

  WaitSet& waitSet_;
  Process& process_;
  int inFd_ = -1;
  int outFd_ = -1;
  OutputQueue output_{kOutputCapacity};
  std::deque<std::uint8_t> received_;
  bool watching_ = false;
  bool hungUp_ = false;
  bool carrier_ = false;
  bool kernelMaySend_ = false;  // written since the kernel's queue was last seen empty
  bool heldBack_ = false;       // the last write stopped because the line took no more
  std::size_t queuedSinceLook_ = 0;
  std::size_t kernelQueued_ = 0;  // the kernel's queue as KernelStillSending last saw it
  // The kernel's queue as the last wait for it to drain saw it, and when.
  std::size_t kernelQueuedSeen_ = 0;
  std::chrono::steady_clock::time_point kernelQueuedSeenAt_{};
  std::chrono::steady_clock::time_point lastLook_{};  // by LookClock
};
