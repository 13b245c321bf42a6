// TtyTerminal: raw mode, alternate screen, incremental drawing and
// non-blocking key reads on the sysop's terminal, and the restore that every
// way out of the process runs.
#include "platform/console/tty_terminal.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <csignal>

#include "platform/process/exit_cleanup.h"
#include "platform/pure/tty_render.h"
#include "util/cp437.h"

namespace {

constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J";
constexpr char kLeaveSequence[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
// A write to a terminal that has stopped reading gives up after this, so a
// stuck sysop terminal cannot stall the caller's session.
constexpr int kWriteWaitMilliseconds = 100;
// Bytes read per key poll, in chunks; more wait for the next poll. Each
// chunk is decoded before the next is read, and is half the decoder's
// 256-byte buffer, so a sequence left unfinished by one chunk and the whole
// of the next always fit: a paste loses no key.
constexpr int kReadChunks = 8;
constexpr std::size_t kReadChunk = 128;

// The terminal a signal handler or atexit must put back: plain data, so the
// restore needs no locks or allocation.
struct RestoreRecord {
  volatile sig_atomic_t armed = 0;
  int inputFd = -1;
  int outputFd = -1;
  termios saved{};
};
RestoreRecord gRestore;

void WriteAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

termios RawModeOf(termios mode) {
  cfmakeraw(&mode);
  // Reads return at once with what is there, so a key poll never waits.
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  return mode;
}

}  // namespace

void RestoreLocalTerminal() {
  if (!gRestore.armed) return;
  gRestore.armed = 0;
  WriteAll(gRestore.outputFd, kLeaveSequence, sizeof kLeaveSequence - 1);
  tcsetattr(gRestore.inputFd, TCSANOW, &gRestore.saved);
}

void RestoreLocalTerminalOnExit() {
  RegisterExitCleanup(ExitCleanupStep::RestoreTerminal, RestoreLocalTerminal);
}

long long TtyTerminal::MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::unique_ptr<TtyTerminal> TtyTerminal::Open(int inputFd, int outputFd, bool ownsOutput, const char* terminalName,
                                               int messageFd, Clock clock) {
  termios saved{};
  if (!isatty(inputFd) || tcgetattr(inputFd, &saved) != 0) return nullptr;
  return std::unique_ptr<TtyTerminal>(
      new TtyTerminal(inputFd, outputFd, ownsOutput, saved, terminalName, messageFd, clock));
}

TtyTerminal::TtyTerminal(int inputFd, int outputFd, bool ownsOutput, const termios& saved, const char* terminalName,
                         int messageFd, Clock clock)
    : inputFd_(inputFd),
      outputFd_(outputFd),
      messageFd_(messageFd),
      ownsOutput_(ownsOutput),
      clock_(clock),
      saved_(saved),
      decoder_(terminalName) {
  TakeOver();
}

TtyTerminal::~TtyTerminal() {
  Restore();
  WriteKeptMessages();
  if (ownsOutput_) close(outputFd_);
}

void TtyTerminal::Message(std::string_view text) {
  messages_ += text;
  if (messages_.size() > kMessageLimit) messages_.erase(0, messages_.size() - kMessageLimit);
}

void TtyTerminal::WriteKeptMessages() {
  if (messages_.empty()) return;
  const std::string text = Cp437TextToUtf8(messages_);
  messages_.clear();
  WriteAll(messageFd_, text.data(), text.size());
}

void TtyTerminal::TakeOver() {
  const termios raw = RawModeOf(saved_);
  tcsetattr(inputFd_, TCSANOW, &raw);
  gRestore.inputFd = inputFd_;
  gRestore.outputFd = outputFd_;
  gRestore.saved = saved_;
  gRestore.armed = 1;
  active_ = true;
  Send(kEnterSequence);
  shown_.reset();
  shownColumn_ = shownRow_ = -1;
  decoder_.Clear();
}

bool TtyTerminal::Holds() const {
  // RestoreLocalTerminal may have put this terminal back already (the exit
  // path, a signal); then it is no longer ours to draw on or restore.
  return active_ && (gRestore.inputFd != inputFd_ || gRestore.armed);
}

void TtyTerminal::Restore() {
  const bool holds = Holds();
  active_ = false;
  if (gRestore.inputFd == inputFd_) gRestore.armed = 0;
  if (!holds) return;
  Send(kLeaveSequence);
  tcsetattr(inputFd_, TCSANOW, &saved_);
}

bool TtyTerminal::Send(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t length = bytes.size();
  while (length > 0 && !outputBroken_) {
    const ssize_t written = write(outputFd_, data, length);
    if (written > 0) {
      data += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{outputFd_, POLLOUT, 0};
      if (poll(&out, 1, kWriteWaitMilliseconds) <= 0) {
        cutGlyphRest_.clear();
        for (std::size_t at = 0; at < length && (static_cast<std::uint8_t>(data[at]) & 0xC0) == 0x80; ++at)
          cutGlyphRest_ += data[at];
        return false;
      }
    } else {
      // The sysop's terminal has gone; the caller's session goes on without it.
      outputBroken_ = true;
    }
  }
  return length == 0;
}

void TtyTerminal::Show(const Screen& screen, int cursorColumn, int cursorRow) {
  if (!Holds()) return;
  if (drawingCut_) {
    // Until the terminal takes bytes again, drawing would only wait again.
    pollfd out{outputFd_, POLLOUT, 0};
    if (poll(&out, 1, 0) <= 0 || !(out.revents & POLLOUT)) return;
  }
  std::string bytes = std::move(pending_);
  pending_.clear();
  if (drawingCut_) {
    // The glyph the cut fell inside is finished (else the terminal would show
    // a stray replacement character), CAN ends whatever control sequence
    // was left open, and every cell is drawn again.
    bytes += cutGlyphRest_;
    bytes += '\x18';
    shown_.reset();
    shownColumn_ = shownRow_ = -1;
  }
  bytes += RenderScreen(shown_ ? &*shown_ : nullptr, screen, cursorColumn, cursorRow, shownColumn_, shownRow_);
  shown_ = screen;
  shownColumn_ = cursorColumn;
  shownRow_ = cursorRow;
  drawingCut_ = !bytes.empty() && !Send(bytes);
}

void TtyTerminal::Bell() {
  if (Holds()) pending_ += '\a';
}

bool TtyTerminal::ReadWaitingBytes(std::string& keys) {
  char buffer[kReadChunk];
  for (int chunk = 0; chunk < kReadChunks; ++chunk) {
    const ssize_t got = read(inputFd_, buffer, sizeof buffer);
    if (got <= 0) return true;
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    decoder_.TakeKeys(keys, false);
    prefixSince_ = clock_();
    if (got < static_cast<ssize_t>(sizeof buffer)) return true;
  }
  return false;
}

bool TtyTerminal::ReadDue() {
  if (waitSet_ == nullptr) return true;
  // Both answers are taken at every poll, so neither stands for a later wake-up.
  const auto [woken, foundQuiet] = waitSet_->TakeAnswers(inputFd_);
  const long long now = clock_();
  if (woken || moreWaiting_ || (!foundQuiet && now - lastRead_ >= kBusyReadMilliseconds)) {
    lastRead_ = now;
    return true;
  }
  // The door has just slept with the keyboard watched and no key came.
  if (foundQuiet) lastRead_ = now;
  return false;
}

void TtyTerminal::TakeKeys(std::string& keys) {
  if (!Holds()) return;
  // A prefix (a lone ESC) that has waited its time for the rest of a
  // sequence is the key it stands for alone; it is taken before anything
  // newer is read, so a key typed later cannot join it (ESC, later x, is
  // Esc then x, not Alt-X).
  if (decoder_.HoldsPrefix() && clock_() - prefixSince_ >= decoder_.PrefixWaitMilliseconds())
    decoder_.TakeKeys(keys, true);
  if (ReadDue()) moreWaiting_ = !ReadWaitingBytes(keys);
  decoder_.TakeKeys(keys, false);
}

void TtyTerminal::Suspend() {
  if (!Holds()) return;
  std::string bytes = std::move(pending_);
  pending_.clear();
  if (!bytes.empty()) Send(bytes);
  Restore();
}

void TtyTerminal::Resume() {
  if (Holds()) return;
  TakeOver();
}
