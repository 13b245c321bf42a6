// StreamLink: buffered output, non-blocking receive and carrier bookkeeping
// for the descriptor-backed back ends of the caller's line.
#include "platform/line/link_stream.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/process/process.h"
#include "platform/time/wait_set.h"

namespace {
// How long one wait for the line may sleep before the hang-up flags and the
// modem lines are looked at again: one timer tick.
constexpr int kWaitSliceMs = 55;
constexpr std::size_t kReadChunk = 4096;
}  // namespace

StreamLink::StreamLink(WaitSet& waitSet, Process& process) : waitSet_(waitSet), process_(process) {}

StreamLink::~StreamLink() { StopWatching(); }

void StreamLink::StopWatching() {
  if (watching_) waitSet_.Unwatch(inFd_);
  if (outFd_ >= 0) waitSet_.WatchWritable(outFd_, false);
  watching_ = false;
}

void StreamLink::Attach(int inFd, int outFd) {
  if (Attached()) Detach();
  inFd_ = inFd;
  outFd_ = outFd;
  waitSet_.Watch(inFd_);
  watching_ = true;
  carrier_ = CarrierNow();
}

void StreamLink::Detach() {
  if (!Attached()) return;
  StopWatching();
  inFd_ = outFd_ = -1;
  output_.Clear();
  carrier_ = false;
}

void StreamLink::MarkHungUp() {
  // A line that is gone stays readable (end of file) or reports a hang-up
  // for ever; left in the wait set it would wake the idle wait at once.
  StopWatching();
  hungUp_ = true;
  carrier_ = false;
  output_.Clear();
}

bool StreamLink::CarrierNow() {
  if (!Attached() || hungUp_ || process_.HangUpSignalled()) return false;
  return ModemCarrier().value_or(true);
}

bool StreamLink::CarrierSeen() { return carrier_ && !hungUp_ && !process_.HangUpSignalled(); }

bool StreamLink::PollCarrier() {
  if (!Attached()) return false;
  if (LookDue()) {
    Look();
  } else {
    carrier_ = CarrierSeen();
  }
  return carrier_;
}

bool StreamLink::LookDue() {
  // The wait's answers are taken whatever else makes the look due, so that
  // they do not bring about a second look for the same wake-up.
  const auto [woken, waitFoundQuiet] = waitSet_.TakeAnswers(inFd_);
  if (woken || queuedSinceLook_ >= kLookEveryBytes) return true;
  // The door has just slept on the line and nothing came: the wait has
  // looked for it, and the output queued before it slept went out then. A
  // modem's carrier and output the line had no room for still need a look
  // of their own.
  if (waitFoundQuiet && !OutputHeldBack() && !CarrierShownOnlyWhenAsked()) {
    lastLook_ = LookClock();
    return false;
  }
  return LookClock() - lastLook_ >= kLookInterval;
}

void StreamLink::Look() {
  WriteOut(WhenFull::KeepRest);
  ReadAvailable();
  WatchInputWhileReadable();
  carrier_ = CarrierNow();
  queuedSinceLook_ = 0;
  lastLook_ = LookClock();
}

void StreamLink::SendQueued() {
  if (!Attached()) return;
  WriteOut(WhenFull::KeepRest);
  if (!OutputHeldBack()) queuedSinceLook_ = 0;
  // A line that took only part wakes the wait when it has room again, for
  // the next wait to write more.
  waitSet_.WatchWritable(outFd_, OutputHeldBack());
  WatchInputWhileReadable();
}

void StreamLink::WatchInputWhileReadable() {
  if (!Attached() || hungUp_ || watching_ == MayRead()) return;
  watching_ = MayRead();
  if (watching_) {
    waitSet_.Watch(inFd_);
  } else {
    waitSet_.Unwatch(inFd_);
  }
}

std::uint16_t StreamLink::LineStatus() {
  if (!Attached()) return 0;
  Look();
  std::uint16_t status = 0;
  if (carrier_) status |= kCarrierDetect;
  if (!received_.empty()) status |= kByteWaiting;
  // Nothing of ours is left and the kernel has put everything on the line
  // (a line that is gone holds nothing any more).
  if (output_.empty()) {
    if (hungUp_ || !KernelStillSending()) {
      status |= kTransmitEmpty;
    } else {
      LookAgainWhenDrained(kernelQueued_);
    }
  }
  return status;
}

void StreamLink::LookAgainWhenDrained(std::size_t queued) {
  const auto now = Now();
  std::chrono::nanoseconds within = kDrainLookSoonest;
  if (queued < kernelQueuedSeen_ && now > kernelQueuedSeenAt_) {
    // The time the line took for what went since the last look, scaled to what is left.
    const auto passed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - kernelQueuedSeenAt_);
    within = passed * static_cast<std::int64_t>(queued) / static_cast<std::int64_t>(kernelQueuedSeen_ - queued);
  } else if (queued == kernelQueuedSeen_) {
    // Nothing went since the last look: a slower line, or a stalled one.
    within = kDrainLookLatest;
  }
  kernelQueuedSeen_ = queued;
  kernelQueuedSeenAt_ = now;
  waitSet_.LookAgainWithin(std::clamp<std::chrono::nanoseconds>(within, kDrainLookSoonest, kDrainLookLatest));
}

std::uint8_t StreamLink::ReceiveByte() {
  if (received_.empty() && Attached()) {
    Flush();
    ReadAvailable();
  }
  // As FOSSIL function 02h does, wait for a byte; but never past the end of
  // the line or a request to stop, which would leave the door hanging.
  while (received_.empty() && CarrierNow() && !process_.TerminationRequested()) {
    // Answers the line has not taken keep it from being read; waiting for
    // room for them is the way to the caller's next byte.
    if (!MayRead()) Flush();
    pollfd wait{inFd_, POLLIN, 0};
    poll(&wait, 1, kWaitSliceMs);
    ReadAvailable();
  }
  if (received_.empty()) return 0;
  std::uint8_t byte = received_.front();
  received_.pop_front();
  return byte;
}

long StreamLink::ReadSome(std::uint8_t* data, std::size_t count) {
  pollfd ready{inFd_, POLLIN, 0};
  const int seen = poll(&ready, 1, 0);
  if (seen < 0) return -1;
  if (seen > 0 && (ready.revents & POLLIN) != 0) return read(inFd_, data, count);
  // Hung up with nothing left to read: as the end of input.
  if (seen > 0 && (ready.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return 0;
  errno = EAGAIN;
  return -1;
}

void StreamLink::ReadAvailable() {
  if (!Attached() || hungUp_ || received_.size() >= kReceiveCapacity || !MayRead()) return;
  std::uint8_t chunk[kReadChunk];
  const long got = ReadSome(chunk, sizeof chunk);
  if (got > 0) {
    Decode({chunk, static_cast<std::size_t>(got)});
  } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    // End of input, or EIO from a terminal whose other side hung up.
    MarkHungUp();
  }
}

void StreamLink::Send(std::span<const std::uint8_t> bytes) {
  if (!Attached() || hungUp_ || bytes.empty()) return;
  Encode(bytes);
  if (output_.size() >= kOutputCapacity) WriteOut(WhenFull::WaitForRoom);
}

void StreamLink::QueueWire(std::span<const std::uint8_t> bytes) {
  output_.Append(bytes);
  queuedSinceLook_ += bytes.size();
}

void StreamLink::QueueReceived(std::span<const std::uint8_t> bytes) {
  received_.insert(received_.end(), bytes.begin(), bytes.end());
}

long StreamLink::WriteSome(const std::uint8_t* data, std::size_t count) { return write(outFd_, data, count); }

void StreamLink::Flush() { WriteOut(WhenFull::Wait); }

void StreamLink::FlushWhatFits() { WriteOut(WhenFull::DropRest); }

void StreamLink::WriteOut(WhenFull whenFull) {
  if (output_.empty() || !Attached() || hungUp_) return;
  std::size_t done = 0;
  auto lastProgress = std::chrono::steady_clock::now();
  while (done < output_.size()) {
    long wrote = WriteSome(output_.data() + done, output_.size() - done);
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
      kernelMaySend_ = true;
      lastProgress = std::chrono::steady_clock::now();
    } else if (wrote < 0 && errno == EINTR) {
      if (process_.HangUpSignalled()) break;
    } else if (wrote == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
      const bool roomMade = whenFull == WhenFull::WaitForRoom && output_.size() - done < kLookEveryBytes;
      if (whenFull == WhenFull::KeepRest || roomMade) {
        output_.DropFront(done);
        heldBack_ = true;
        return;
      }
      if (whenFull == WhenFull::DropRest) break;
      WaitWritable();
      // The caller went, or the door is to stop, while the line was full.
      if (hungUp_) return;
      if (!CarrierNow() || process_.TerminationRequested()) break;
      // A caller who has stopped reading would hold the door here for ever.
      if (std::chrono::steady_clock::now() - lastProgress >= kStallLimit) {
        MarkHungUp();
        return;
      }
    } else {
      // EPIPE, ECONNRESET, EIO: the other side is gone.
      MarkHungUp();
      return;
    }
  }
  output_.Clear();
  heldBack_ = false;
  WatchInputWhileReadable();
}

// Asking the kernel costs a system call at every poll; once its queue was
// seen empty it stays so until the door writes again.
bool StreamLink::KernelStillSending() {
  if (!kernelMaySend_) return false;
  kernelQueued_ = KernelOutputQueued();
  kernelMaySend_ = kernelQueued_ != 0;
  if (!kernelMaySend_) kernelQueuedSeen_ = 0;
  return kernelMaySend_;
}

std::size_t StreamLink::OutputQueued() {
  if (!Attached() || hungUp_) return 0;
  return output_.size() + (kernelMaySend_ ? KernelOutputQueued() : 0);
}

void StreamLink::WaitWritable() {
  // The input is watched as well: a caller who has gone and stopped reading
  // leaves the line full, and shows it only by the end of what they send.
  // That end is seen without reading the line (a socket's peer that has shut
  // its side down, a pipe or terminal hung up): what the caller typed stays
  // for the next poll, and nothing read here can be decoded into more output
  // while the door waits to write.
  const bool oneDescriptor = inFd_ == outFd_;
  pollfd fds[2] = {{outFd_, static_cast<short>(oneDescriptor ? POLLOUT | POLLRDHUP : POLLOUT), 0},
                   {inFd_, POLLRDHUP, 0}};
  if (poll(fds, oneDescriptor ? 1 : 2, kWaitSliceMs) <= 0) return;
  const short outEvents = fds[0].revents;
  const short inEvents = oneDescriptor ? fds[0].revents : fds[1].revents;
  if (inEvents & (POLLRDHUP | POLLHUP | POLLERR)) {
    MarkHungUp();
  } else if ((outEvents & (POLLHUP | POLLERR | POLLNVAL)) && (outEvents & POLLOUT) == 0) {
    MarkHungUp();
  }
}

void StreamLink::PurgeOutput() {
  output_.Clear();
  heldBack_ = false;
  if (Attached()) PurgeKernelOutput();
}
