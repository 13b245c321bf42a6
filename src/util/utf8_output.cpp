// Utf8Output: code page 437 output to UTF-8, with AVATAR sequences kept whole.
#include "util/utf8_output.h"

#include "util/cp437.h"

namespace {
constexpr std::uint8_t kCommand = 0x16;  // AVATAR: 16h and a command byte
constexpr std::uint8_t kRepeat = 0x19;   // AVATAR: 19h, a glyph, a count
constexpr std::uint8_t kFirstGlyph = 0x7F;  // 7Fh (the house) and up are shown, never obeyed

// The AVATAR commands after 16h with the length of the whole sequence, 16h
// included; the same table the kit's local mirror follows, so both ends split
// the stream alike. 16h 19h (pattern repeat) has a length of its own.
struct AvatarCommand {
  std::uint8_t code;
  std::uint8_t length;
};
constexpr AvatarCommand kCommands[] = {
    {0x01, 3}, {0x02, 2}, {0x03, 2}, {0x04, 2}, {0x05, 2}, {0x06, 2}, {0x07, 2},
    {0x08, 4}, {0x09, 2}, {0x0A, 7}, {0x0B, 7}, {0x0C, 5}, {0x0D, 6}, {0x0E, 2},
};
// A pattern repeat: 16h 19h, the pattern's length n, n bytes, the count.
constexpr std::size_t kPatternHeader = 3;

std::size_t CommandLength(std::uint8_t code) {
  for (const AvatarCommand& command : kCommands)
    if (command.code == code) return command.length;
  return 0;
}

bool HasGlyph(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<std::uint8_t>(c) >= kFirstGlyph) return true;
  return false;
}

void AppendRepeated(std::string& out, std::string_view pattern, std::uint8_t count) {
  for (int i = 0; i < count; ++i)
    for (char c : pattern) AppendTextByte(out, static_cast<std::uint8_t>(c));
}
}  // namespace

void AppendTextByte(std::string& out, std::uint8_t byte) {
  if (byte < kFirstGlyph) {
    out += static_cast<char>(byte);
  } else {
    AppendUtf8(out, Cp437ToUnicode(byte));
  }
}

void Utf8Output::Feed(std::span<const std::uint8_t> bytes, std::string& out) {
  for (std::uint8_t byte : bytes) FeedByte(byte, out);
}

void Utf8Output::Reset() { held_.clear(); }

void Utf8Output::FeedByte(std::uint8_t byte, std::string& out) {
  if (!held_.empty()) {
    FeedHeld(byte, out);
  } else if (byte == kCommand || byte == kRepeat) {
    held_ += static_cast<char>(byte);
  } else {
    AppendTextByte(out, byte);
  }
}

std::size_t Utf8Output::HeldLength() const {
  if (static_cast<std::uint8_t>(held_[0]) == kRepeat) return 3;
  if (held_.size() < 2) return 0;
  const auto code = static_cast<std::uint8_t>(held_[1]);
  if (code != kRepeat) return CommandLength(code);
  if (held_.size() < kPatternHeader) return 0;
  return kPatternHeader + static_cast<std::uint8_t>(held_[2]) + 1;
}

void Utf8Output::FeedHeld(std::uint8_t byte, std::string& out) {
  held_ += static_cast<char>(byte);
  const bool commandByteJustCame = static_cast<std::uint8_t>(held_[0]) == kCommand && held_.size() == 2;
  if (commandByteJustCame && CommandLength(byte) == 0 && byte != kRepeat) {
    // No AVATAR command: the introducer goes as the control it is, and the
    // byte after it starts afresh (it may open a sequence of its own).
    held_.clear();
    out += static_cast<char>(kCommand);
    FeedByte(byte, out);
    return;
  }
  const std::size_t length = HeldLength();
  if (length != 0 && held_.size() == length) EmitHeld(out);
}

void Utf8Output::EmitHeld(std::string& out) {
  const std::string_view sequence(held_);
  // What a repeat asks the terminal to repeat: its glyph, or a pattern.
  std::string_view repeated;
  if (static_cast<std::uint8_t>(sequence[0]) == kRepeat) {
    repeated = sequence.substr(1, 1);
  } else if (static_cast<std::uint8_t>(sequence[1]) == kRepeat) {
    repeated = sequence.substr(kPatternHeader, sequence.size() - kPatternHeader - 1);
  }
  if (HasGlyph(repeated)) {
    AppendRepeated(out, repeated, static_cast<std::uint8_t>(sequence.back()));
  } else {
    out += sequence;
  }
  held_.clear();
}
