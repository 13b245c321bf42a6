// HeadlessTerminal: the local console when no terminal shows it: nothing is
// drawn, no key ever arrives, and messages can still reach standard error.
#pragma once

#include "platform/console/console_terminal.h"

class HeadlessTerminal : public ConsoleTerminal {
 public:
  bool Headless() const override { return true; }
  void Show(const Screen&, int, int) override {}
  void Bell() override {}
  void TakeKeys(std::string&) override {}
  // Written at once as UTF-8, as the sysop's terminal or the BBS's log
  // expects on Linux.
  void Message(std::string_view text) override;
  void EndMessages() override {}
  void Suspend() override {}
  void Resume() override {}
};

// Writes the bytes to standard error as they are, all of them unless it is
// closed (which loses them, not the door); nothing while standard error is
// the caller's line.
void WriteToStandardError(std::string_view bytes);
