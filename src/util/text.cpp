// Text: length-counted string of at most 255 bytes.
#include "util/text.h"

#include <algorithm>
#include <cstring>

Text::Text(std::string_view chars) {
  length_ = static_cast<std::uint8_t>(std::min(chars.size(), kMaxLength));
  std::memcpy(chars_.data(), chars.data(), length_);
}

Text Text::OfChar(char ch) {
  Text t;
  t += ch;
  return t;
}

Text Text::OfBytes(const std::uint8_t* bytes, std::size_t count) {
  return Text(std::string_view(reinterpret_cast<const char*>(bytes), count));
}

void Text::truncate(std::size_t count) {
  if (count < length_) length_ = static_cast<std::uint8_t>(count);
}

Text& Text::operator+=(const Text& other) {
  std::size_t room = kMaxLength - length_;
  std::size_t n = std::min(room, other.length());
  std::memmove(chars_.data() + length_, other.data(), n);
  length_ = static_cast<std::uint8_t>(length_ + n);
  return *this;
}

Text& Text::operator+=(char ch) {
  if (length_ < kMaxLength) chars_[length_++] = ch;
  return *this;
}

Text Text::substr(std::size_t pos, std::size_t count) const {
  if (pos >= length_) return {};
  return Text(view().substr(pos, count));
}

std::size_t Text::find(const Text& needle, std::size_t from) const {
  if (from > length_) return npos;
  std::size_t at = view().find(needle.view(), from);
  return at == std::string_view::npos ? npos : at;
}

std::size_t Text::find(char ch, std::size_t from) const {
  if (from >= length_) return npos;
  std::size_t at = view().find(ch, from);
  return at == std::string_view::npos ? npos : at;
}

bool Text::startsWith(const Text& prefix) const {
  return view().substr(0, prefix.length()) == prefix.view();
}

void Text::erase(std::size_t pos, std::size_t count) {
  if (pos >= length_) return;
  std::size_t n = std::min(count, length_ - pos);
  std::memmove(chars_.data() + pos, chars_.data() + pos + n, length_ - pos - n);
  length_ = static_cast<std::uint8_t>(length_ - n);
}

void Text::insert(std::size_t pos, const Text& other) {
  pos = std::min<std::size_t>(pos, length_);
  std::string joined = str();
  joined.insert(pos, other.view());
  *this = Text(joined);
}
