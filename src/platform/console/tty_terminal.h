// TtyTerminal: the sysop's Linux terminal as the local console's display and
// keyboard: raw mode and the alternate screen while the door runs, the cells
// drawn in UTF-8 with SGR colours, keys decoded into PC key codes, and the
// terminal put back as it was found on every way out.
#pragma once

#include <termios.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/console/console_factory.h"
#include "platform/console/console_terminal.h"
#include "platform/pure/tty_key_decoder.h"
#include "platform/time/wait_set.h"

class TtyTerminal : public ConsoleTerminal {
 public:
  // Takes over the terminal that inputFd reads (keys) and outputFd writes
  // (drawing); they may be one descriptor. outputFd is closed at the end
  // when ownsOutput. Returns nullptr when inputFd is not a terminal.
  // Milliseconds on a clock that never steps back.
  using Clock = long long (*)();
  static long long MonotonicMilliseconds();

  // messageFd receives the messages kept for the end (standard error);
  // clock times how long a lone ESC waits for the rest of a sequence.
  static std::unique_ptr<TtyTerminal> Open(int inputFd, int outputFd, bool ownsOutput, const char* terminalName,
                                           int messageFd, Clock clock = MonotonicMilliseconds);
  ~TtyTerminal() override;

  bool Headless() const override { return false; }
  void Show(const Screen& screen, int cursorColumn, int cursorRow) override;
  void Bell() override;
  void TakeKeys(std::string& keys) override;
  // From now on the keyboard is read when the door's wait saw it readable,
  // or, while the door keeps busy without waiting, once every
  // kBusyReadMilliseconds, rather than at every key poll: one read a wake-up
  // instead of one a poll. The wait must watch inputFd.
  void ReadWhenWaitSaysSo(WaitSet& waitSet) { waitSet_ = &waitSet; }
  static constexpr long long kBusyReadMilliseconds = 2;
  // Kept (the latest kMessageLimit bytes) and written to the message
  // descriptor after the terminal is put back at the end, so a message the
  // door ends with stays in front of the sysop.
  void Message(std::string_view text) override;
  void EndMessages() override { messages_.clear(); }
  void Suspend() override;
  void Resume() override;

  // Leaves the alternate screen and puts the terminal's modes back; safe to
  // call more than once.
  void Restore();
  int inputFd() const { return inputFd_; }

 private:
  static constexpr std::size_t kMessageLimit = 8192;

  TtyTerminal(int inputFd, int outputFd, bool ownsOutput, const termios& saved, const char* terminalName,
              int messageFd, Clock clock);
  void WriteKeptMessages();
  void TakeOver();
  bool Holds() const;
  // False when the terminal took only part of the bytes in time.
  bool Send(const std::string& bytes);
  // Reads and decodes what waits into keys; false when the read stopped at
  // its limit with more possibly waiting.
  bool ReadWaitingBytes(std::string& keys);
  bool ReadDue();

  int inputFd_, outputFd_, messageFd_;
  bool ownsOutput_;
  Clock clock_;
  termios saved_;
  bool active_ = false;     // raw mode and alternate screen are on
  bool outputBroken_ = false;
  bool drawingCut_ = false;  // the last drawing was cut short: redraw it all
  std::string cutGlyphRest_; // the rest of a UTF-8 glyph the cut fell inside
  TtyKeyDecoder decoder_;
  std::optional<Screen> shown_;  // what the terminal shows; none after a take-over
  int shownColumn_ = -1, shownRow_ = -1;
  std::string pending_;          // bells waiting for the next Show
  long long prefixSince_ = 0;    // when a held key prefix arrived, in milliseconds
  WaitSet* waitSet_ = nullptr;   // none: read at every poll
  long long lastRead_ = 0;       // when the keyboard was last read or found quiet, in milliseconds
  bool moreWaiting_ = false;     // the last read stopped at its limit
  std::string messages_;         // code page 437, lines ending LF
};

// Makes a normal exit and the fatal signals whose handling is still the
// default restore the local terminal before the process goes.
void RestoreLocalTerminalOnExit();
