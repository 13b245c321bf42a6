// TtyKeyDecoder: turns the bytes a Linux terminal sends for keys into PC key
// codes (an extended key as NUL and its code), with libtermkey reading the
// terminal's sequences.
#pragma once

#include <termkey.h>

#include <string>
#include <string_view>

// The PC key codes for one key libtermkey decoded; empty when the PC
// keyboard has no such key.
std::string PcKeyCodes(const TermKeyKey& key);

class TtyKeyDecoder {
 public:
  // terminalName: the terminfo entry whose key sequences to know (TERM).
  explicit TtyKeyDecoder(const char* terminalName);
  ~TtyKeyDecoder();
  TtyKeyDecoder(const TtyKeyDecoder&) = delete;
  TtyKeyDecoder& operator=(const TtyKeyDecoder&) = delete;

  void Feed(std::string_view bytes);
  // Appends the PC codes of every complete key. A prefix that may still
  // grow into a longer sequence (a lone ESC) is held back unless
  // takePrefix is true, when it counts as the key it stands for alone.
  void TakeKeys(std::string& keys, bool takePrefix);
  bool HoldsPrefix() const { return holdsPrefix_; }
  // How long a prefix waits for the rest of its sequence.
  int PrefixWaitMilliseconds() const;
  void Clear();

 private:
  TermKey* termkey_ = nullptr;
  const char* terminalName_;
  bool holdsPrefix_ = false;
};
