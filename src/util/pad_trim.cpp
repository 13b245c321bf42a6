// Filling, trimming and path completion.
#include "util/pad_trim.h"

#include <string>
#include <utility>

Text RepeatChar(char ch, std::uint8_t count) { return Text(std::string(count, ch)); }

Text PadLeft(Text text, std::uint8_t width, char fill) {
  if (text.length() < width) text.insert(0, RepeatChar(fill, static_cast<std::uint8_t>(width - text.length())));
  return text;
}

Text PadRight(Text text, std::uint8_t width, char fill) {
  if (text.length() < width) text += RepeatChar(fill, static_cast<std::uint8_t>(width - text.length()));
  return text;
}

Text PadLeftSpaces(Text text, std::uint8_t width) { return PadLeft(std::move(text), width, ' '); }

Text PadRightSpaces(Text text, std::uint8_t width) { return PadRight(std::move(text), width, ' '); }

char LastChar(const Text& text) {
  return text.empty() ? '\0' : static_cast<char>(text[text.length() - 1]);
}

bool IsBlank(char ch) {
  switch (static_cast<std::uint8_t>(ch)) {
    case 0x00:
    case 0x09:
    case 0x20:
    case 0xFF:
      return true;
    default:
      return false;
  }
}

Text TrimLeft(const Text& text) {
  std::size_t first = 0;
  while (first < text.length() && IsBlank(static_cast<char>(text[first]))) ++first;
  return text.substr(first);
}

Text TrimRight(Text text) {
  while (!text.empty() && IsBlank(LastChar(text))) text.truncate(text.length() - 1);
  return text;
}

Text Trim(const Text& text) { return TrimLeft(TrimRight(text)); }

Text AddBackslash(const Text& path) {
  Text trimmed = Trim(path);
  char last = LastChar(trimmed);
  // A host path (one that starts with a slash) is completed with its own
  // separator, so paths the door shows a Linux sysop read as Linux paths.
  bool hostPath = !trimmed.empty() && trimmed[0] == '/';
  if (!trimmed.empty() && last != ':' && last != '\\' && last != '/') trimmed += hostPath ? '/' : '\\';
  return trimmed;
}
