// Turns what the door sends an AVATAR caller into ANSI for the terminal
// emulator of the tests, written from the AVATAR command definitions:
// 0Ch clear, 19h repeat, and the 16h commands (attribute, blink, cursor
// moves and position, clear to end of line, fill and clear areas, delete
// character, insert mode, scrolls). Rows and columns on the wire count from 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace e2e {

class AvatarToAnsi {
 public:
  std::string Feed(std::string_view bytes) {
    std::string out;
    for (char c : bytes) Step(static_cast<std::uint8_t>(c), out);
    return out;
  }

 private:
  static constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

  static std::string Attribute(std::uint8_t a) {
    std::string s = "\x1b[0";
    if (a & 0x08) s += ";1";
    if (a & 0x80) s += ";5";
    s += ";3" + std::to_string(kAnsiColour[a & 7]) + ";4" + std::to_string(kAnsiColour[(a >> 4) & 7]) + "m";
    return s;
  }
  static std::string Goto(int row, int column) {
    return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  }

  // Length of a complete sequence starting 16h <command>, 0 while unknown.
  std::size_t CompleteLength() const {
    if (seq_.size() < 2) return 0;
    switch (static_cast<std::uint8_t>(seq_[1])) {
      case 0x01: return 3;
      case 0x08: return 4;
      case 0x0A: case 0x0B: return 7;
      case 0x0C: return 5;
      case 0x0D: return 6;
      case 0x19: return seq_.size() >= 3 ? static_cast<std::uint8_t>(seq_[2]) + 4u : 0;
      default: return 2;
    }
  }

  void Step(std::uint8_t c, std::string& out) {
    if (seq_.empty()) {
      if (c == 0x0C) {
        attr_ = 3;
        out += Attribute(attr_) + "\x1b[2J\x1b[H";
      } else if (c == 0x16 || c == 0x19) {
        seq_ += static_cast<char>(c);
      } else {
        out += static_cast<char>(c);
      }
      return;
    }
    seq_ += static_cast<char>(c);
    const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(seq_[i]); };
    if (b(0) == 0x19) {
      if (seq_.size() == 3) {
        out += std::string(b(2), seq_[1]);
        seq_.clear();
      }
      return;
    }
    const std::size_t length = CompleteLength();
    if (length == 0 || seq_.size() < length) return;
    Carry(out);
    seq_.clear();
  }

  void Carry(std::string& out) {
    const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(seq_[i]); };
    switch (b(1)) {
      case 0x01: attr_ = b(2) & 0x7F; out += Attribute(attr_); break;
      case 0x02: attr_ |= 0x80; out += Attribute(attr_); break;
      case 0x03: out += "\x1b[A"; break;
      case 0x04: out += "\x1b[B"; break;
      case 0x05: out += "\x1b[D"; break;
      case 0x06: out += "\x1b[C"; break;
      case 0x07: out += "\x1b[K"; break;
      case 0x08: out += Goto(b(2), b(3)); break;
      case 0x0C: Fill(out, b(2) & 0x7F, ' ', b(3), b(4)); break;
      case 0x0D: Fill(out, b(2), static_cast<char>(b(3)), b(4), b(5)); break;
      case 0x0E: out += "\x1b[P"; break;
      // Insert mode, scrolls and the pattern repeat (which the door expands
      // itself and never sends) do not occur on the door's screens.
      default: break;
    }
  }

  // h rows of w cells from the cursor, which stays where it was.
  void Fill(std::string& out, std::uint8_t a, char ch, int rows, int columns) {
    attr_ = a;
    out += "\x1b" "7" + Attribute(a);
    for (int r = 0; r < rows; ++r) {
      out += std::string(static_cast<std::size_t>(columns), ch);
      out += "\x1b[" + std::to_string(columns) + "D\x1b[B";
    }
    out += "\x1b" "8";
  }

  std::string seq_;
  std::uint8_t attr_ = 7;
};

}  // namespace e2e
