// The inline-code expander the door output device runs on every character:
// backquote codes, the control-character codes of the BBS's text files, and
// the collections they open. Its state survives between write statements, so
// a code may arrive split across several.
#pragma once

#include "util/text.h"

class Door;

// The text to show in place of ch: the character itself, nothing while a
// code is being collected or after one that only acts, a code's expansion,
// or the characters of a code that turned out to be invalid. The result is
// shown as it stands, not expanded again.
Text ExpandCode(Door& door, char ch);

// While one lives, what the door writes is another node's message: its codes
// colour and move as any, but the command code (18h) and the file code
// (0Bh "!") are not carried out, and a command or file name left open
// before neither takes its characters nor ends.
class ForeignTextScope {
 public:
  explicit ForeignTextScope(Door& door);
  ~ForeignTextScope();
  ForeignTextScope(const ForeignTextScope&) = delete;
  ForeignTextScope& operator=(const ForeignTextScope&) = delete;

 private:
  Door& door_;
  bool outer_;
};
