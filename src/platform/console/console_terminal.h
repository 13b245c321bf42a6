// ConsoleTerminal: what a PcConsole shows its cells on and reads its keys from
// (the sysop's Linux terminal, nothing at all, or a scripted one in tests).
// Columns and rows count from 0 here.
#pragma once

#include <string>
#include <string_view>

#include "platform/pure/screen.h"

class ConsoleTerminal {
 public:
  virtual ~ConsoleTerminal() = default;

  // True when nothing shows the cells and no keys can arrive.
  virtual bool Headless() const = 0;
  // Brings the display up to date with the cells and puts the cursor at
  // (column, row); only what changed since the last call needs drawing.
  virtual void Show(const Screen& screen, int cursorColumn, int cursorRow) = 0;
  virtual void Bell() = 0;
  // Appends the PC key codes of the keys typed since the last call (an
  // extended key as NUL and its code). Never waits.
  virtual void TakeKeys(std::string& keys) = 0;
  // A message given while the console copies messages to standard error:
  // plain code page 437 text, lines ending in LF. A terminal that shows the
  // screen keeps them for the normal screen when it is put back at the end,
  // since leaving the alternate screen takes the cells away.
  virtual void Message(std::string_view text) = 0;
  // Messages are no longer copied: the door's own output has taken over,
  // and what was kept is no longer news.
  virtual void EndMessages() = 0;
  // Hands the terminal to another program as it found it, and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // The node the door serves, known once the drop files are read; a
  // headless terminal starts serving viewers of that node then. Returns why
  // no viewer can attach to it, when one cannot; empty otherwise.
  virtual std::string SetNodeNumber(int) { return {}; }
};
