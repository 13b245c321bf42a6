// Utf8OrCp437Input: UTF-8 where the bytes are UTF-8, code page 437 otherwise.
#include "util/utf8_or_cp437_input.h"

#include "util/cp437.h"

namespace {
constexpr std::uint8_t kUpperHalf = 0x80;

struct Lead {
  int continuation;
  std::uint8_t valueMask;
  // The range of the second byte: narrower than 80h-BFh where the lead
  // would otherwise allow an overlong form (E0h, F0h), a surrogate (EDh) or
  // a value beyond U+10FFFF (F4h).
  std::uint8_t secondLow, secondHigh;
};

// C0h, C1h and F5h-FFh lead no valid sequence; 80h-BFh follow one.
bool LeadOf(std::uint8_t byte, Lead& lead) {
  if (byte >= 0xC2 && byte <= 0xDF) lead = {1, 0x1F, 0x80, 0xBF};
  else if (byte == 0xE0) lead = {2, 0x0F, 0xA0, 0xBF};
  else if (byte == 0xED) lead = {2, 0x0F, 0x80, 0x9F};
  else if (byte >= 0xE1 && byte <= 0xEF) lead = {2, 0x0F, 0x80, 0xBF};
  else if (byte == 0xF0) lead = {3, 0x07, 0x90, 0xBF};
  else if (byte >= 0xF1 && byte <= 0xF3) lead = {3, 0x07, 0x80, 0xBF};
  else if (byte == 0xF4) lead = {3, 0x07, 0x80, 0x8F};
  else return false;
  return true;
}
}  // namespace

void Utf8OrCp437Input::Start(std::uint8_t byte, std::string& out) {
  Lead lead{};
  if (byte < kUpperHalf || !LeadOf(byte, lead)) {
    out += static_cast<char>(byte);
    return;
  }
  held_.assign(1, static_cast<char>(byte));
  remaining_ = lead.continuation;
  secondLow_ = lead.secondLow;
  secondHigh_ = lead.secondHigh;
}

void Utf8OrCp437Input::Complete(std::string& out) {
  static constexpr std::uint8_t kMasks[] = {0, 0x1F, 0x0F, 0x07};
  const auto lead = static_cast<std::uint8_t>(held_[0]);
  char32_t codePoint = lead & kMasks[held_.size() - 1];
  for (std::size_t i = 1; i < held_.size(); ++i) codePoint = codePoint << 6 | (static_cast<std::uint8_t>(held_[i]) & 0x3F);
  held_.clear();
  const std::optional<std::uint8_t> byte = UnicodeToCp437(codePoint);
  if (byte && *byte >= kUpperHalf) out += static_cast<char>(*byte);
}

void Utf8OrCp437Input::Feed(std::uint8_t byte, std::string& out) {
  if (held_.empty()) {
    Start(byte, out);
    return;
  }
  const bool second = held_.size() == 1;
  const std::uint8_t low = second ? secondLow_ : 0x80, high = second ? secondHigh_ : 0xBF;
  if (byte >= low && byte <= high) {
    held_ += static_cast<char>(byte);
    if (--remaining_ == 0) Complete(out);
    return;
  }
  // Not UTF-8 after all: what was held is code page 437, and the byte that
  // broke it off starts afresh (it may lead a sequence of its own).
  out += held_;
  held_.clear();
  Start(byte, out);
}
