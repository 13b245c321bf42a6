// PcConsole: the PC text console's behaviour on a Screen of cells: an output
// window, a cursor relative to it, writing with the current attribute, and
// the console's own handling of bell, backspace, line feed and carriage
// return. Window and cursor coordinates given to and returned by the Console
// operations count from 1; the members below keep them from 0, absolute.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/console.h"
#include "platform/console/console_terminal.h"

class PcConsole : public Console {
 public:
  // What the console reads the time from: a function, so that this
  // emulation makes no system call of its own.
  using TimeSource = std::chrono::steady_clock::time_point (*)();
  PcConsole(std::unique_ptr<ConsoleTerminal> terminal, TimeSource now);

  Screen& screen() override { return screen_; }
  const Screen& screen() const { return screen_; }
  std::uint8_t TextAttr() const override { return attr_; }
  void SetTextAttr(std::uint8_t attr) override { attr_ = attr; }

  void Write(std::string_view bytes) override;
  void WriteRepeated(std::uint8_t byte, std::size_t count) override;
  int WhereX() const override { return column_ - left_ + 1; }
  int WhereY() const override { return row_ - top_ + 1; }
  void GotoXY(int column, int row) override;
  void Window(int left, int top, int right, int bottom) override;
  void ClrScr() override;
  void ClrEol() override;
  void InsLine() override;
  void DelLine() override;

  // KeyPressed also brings the terminal up to date now and then (the door
  // presents the screen before every sleep): a long run of output with no
  // wait still moves on the sysop's screen, without a redraw at every poll.
  bool KeyPressed() override;
  static constexpr std::chrono::milliseconds kLongestUnshown{50};
  // Never waits: with no key waiting it returns 0, so call KeyPressed first.
  std::uint8_t ReadKey() override;

  void Present() override;
  bool Headless() const override { return terminal_->Headless(); }
  void SetMessagesToStandardError(bool on) override;
  void Suspend() override;
  void Resume() override;
  void SpeakerOff() override {}
  std::string SetNodeNumber(int node) override { return terminal_->SetNodeNumber(node); }

 protected:
  // The clock that spaces the redraws between waits: the time source given
  // (a test moves its own).
  virtual std::chrono::steady_clock::time_point Now() const { return now_(); }
  ConsoleTerminal& terminal() { return *terminal_; }
  const ConsoleTerminal& terminal() const { return *terminal_; }

 private:
  // Bell, backspace, line feed or carriage return; nothing for any other byte.
  void PutControl(std::uint8_t ch);
  std::size_t PutGlyphs(std::string_view bytes);
  void MoveRows(int fromRow, int toRow, int rows);
  bool WholeWidth() const;
  bool WholeScreen() const;
  void LineFeed();
  void FillRow(int row, int fromColumn);
  // Moves the window's rows from..bottom up by one (the last becomes blank).
  void ScrollUpFrom(int fromRow);
  // Moves the window's rows from..bottom down by one (row from becomes blank).
  void ScrollDownFrom(int fromRow);
  void CopyMessage(std::string_view bytes);

  std::unique_ptr<ConsoleTerminal> terminal_;
  TimeSource now_;
  Screen screen_;
  std::uint8_t attr_ = 0x07;
  int left_ = 0, top_ = 0, right_ = Screen::kColumns - 1, bottom_ = Screen::kRows - 1;
  int column_ = 0, row_ = 0;
  std::string keys_;        // decoded keys not yet read, oldest first
  std::size_t keysRead_ = 0;
  bool messagesToStandardError_ = false;
  bool carriageReturnPending_ = false;  // a CR that may be the start of CR LF
  std::chrono::steady_clock::time_point presentedAt_{};
};
