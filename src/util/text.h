// Text: the kit's length-counted string of at most 255 bytes of code page 437.
// Every operation that would make it longer cuts it at 255, so no caller can
// overflow it. Positions count from 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Text {
 public:
  static constexpr std::size_t kMaxLength = 255;
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  Text() = default;
  Text(const char* chars) : Text(std::string_view(chars)) {}  // NOLINT: literals read naturally
  Text(std::string_view chars);                               // NOLINT
  Text(const std::string& chars) : Text(std::string_view(chars)) {}  // NOLINT
  static Text OfChar(char ch);
  static Text OfBytes(const std::uint8_t* bytes, std::size_t count);

  std::size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  std::uint8_t operator[](std::size_t pos) const { return static_cast<std::uint8_t>(chars_[pos]); }
  char& at(std::size_t pos) { return chars_[pos]; }
  const char* data() const { return chars_.data(); }
  std::string_view view() const { return {chars_.data(), length_}; }
  std::string str() const { return std::string(view()); }

  // Cuts to count characters; a longer count leaves the text as it is.
  void truncate(std::size_t count);
  Text& operator+=(const Text& other);
  Text& operator+=(char ch);
  friend Text operator+(Text left, const Text& right) { return left += right; }

  Text substr(std::size_t pos, std::size_t count = npos) const;
  std::size_t find(const Text& needle, std::size_t from = 0) const;
  std::size_t find(char ch, std::size_t from = 0) const;
  bool contains(char ch) const { return find(ch) != npos; }
  bool startsWith(const Text& prefix) const;
  void erase(std::size_t pos, std::size_t count = npos);
  void insert(std::size_t pos, const Text& other);

  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }

 private:
  std::uint8_t length_ = 0;
  std::array<char, kMaxLength> chars_{};
};
