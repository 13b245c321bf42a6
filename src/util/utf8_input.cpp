// Utf8Input: a UTF-8 decoder that drops what it cannot use.
#include "util/utf8_input.h"

#include "util/cp437.h"

namespace {
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800, kLastSurrogate = 0xDFFF;
constexpr std::uint8_t kUpperHalf = 0x80;

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// A lead byte's sequence: how many continuation bytes follow, the value bits
// it carries and the smallest value that needs that length (anything below
// is an overlong form). C0h and C1h can only start overlong forms, F5h and
// up only values beyond U+10FFFF: they lead nothing.
struct Lead {
  int continuation;
  std::uint8_t valueMask;
  char32_t lowest;
};
std::optional<Lead> LeadOf(std::uint8_t byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return Lead{1, 0x1F, 0x80};
  if (byte >= 0xE0 && byte <= 0xEF) return Lead{2, 0x0F, 0x800};
  if (byte >= 0xF0 && byte <= 0xF4) return Lead{3, 0x07, 0x10000};
  return std::nullopt;
}
}  // namespace

void Utf8Input::Reset() { remaining_ = 0; }

void Utf8Input::Start(std::uint8_t byte) {
  const std::optional<Lead> lead = LeadOf(byte);
  if (!lead) return;
  codePoint_ = byte & lead->valueMask;
  remaining_ = lead->continuation;
  lowest_ = lead->lowest;
}

std::optional<std::uint8_t> Utf8Input::Complete() const {
  if (codePoint_ < lowest_ || codePoint_ > kLastCodePoint) return std::nullopt;
  if (codePoint_ >= kFirstSurrogate && codePoint_ <= kLastSurrogate) return std::nullopt;
  const std::optional<std::uint8_t> byte = UnicodeToCp437(codePoint_);
  if (!byte || *byte < kUpperHalf) return std::nullopt;
  return byte;
}

std::optional<std::uint8_t> Utf8Input::Feed(std::uint8_t byte) {
  if (IsContinuation(byte)) {
    if (remaining_ == 0) return std::nullopt;  // stray: no sequence is open
    codePoint_ = codePoint_ << 6 | (byte & 0x3F);
    if (--remaining_ > 0) return std::nullopt;
    return Complete();
  }
  // Anything else ends a sequence still open: it was cut short.
  remaining_ = 0;
  if (byte < kUpperHalf) return byte;
  Start(byte);
  return std::nullopt;
}
