// RecordImage: a BBS record file held as its bytes, with little-endian field
// accessors at the documented offsets. Bytes that no field names are kept
// exactly as read, so writing the image back changes only what was set.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "util/text.h"

// Field descriptors: where a value lives in a record. Offsets count from 0.
struct U8Field { std::size_t offset; };
struct BoolField { std::size_t offset; };
struct U16Field { std::size_t offset; };
struct S16Field { std::size_t offset; };
struct S32Field { std::size_t offset; };
// A string of width N: a length byte, then N character positions.
struct StringField { std::size_t offset; std::size_t width; };

template <std::size_t N>
class RecordImage {
 public:
  static constexpr std::size_t kSize = N;

  std::span<std::uint8_t, N> bytes() { return bytes_; }
  std::span<const std::uint8_t, N> bytes() const { return bytes_; }
  void Clear() { bytes_.fill(0); }

  std::uint8_t get(U8Field f) const { return bytes_[f.offset]; }
  void set(U8Field f, std::uint8_t v) { bytes_[f.offset] = v; }
  bool get(BoolField f) const { return bytes_[f.offset] != 0; }
  void set(BoolField f, bool v) { bytes_[f.offset] = v ? 1 : 0; }
  std::uint16_t get(U16Field f) const {
    return static_cast<std::uint16_t>(bytes_[f.offset] | bytes_[f.offset + 1] << 8);
  }
  void set(U16Field f, std::uint16_t v) {
    bytes_[f.offset] = static_cast<std::uint8_t>(v);
    bytes_[f.offset + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  std::int16_t get(S16Field f) const { return static_cast<std::int16_t>(get(U16Field{f.offset})); }
  void set(S16Field f, std::int16_t v) { set(U16Field{f.offset}, static_cast<std::uint16_t>(v)); }
  std::int32_t get(S32Field f) const {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | bytes_[f.offset + i];
    return static_cast<std::int32_t>(v);
  }
  void set(S32Field f, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes_[f.offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
  }
  // A stored length above the field's width is read as the width: files from
  // outside may hold any byte there.
  Text get(StringField f) const {
    std::size_t len = std::min<std::size_t>(bytes_[f.offset], Room(f));
    return Text::OfBytes(&bytes_[f.offset + 1], len);
  }
  // Positions beyond the new length keep what they held.
  void set(StringField f, const Text& v) {
    std::size_t len = std::min(v.length(), Room(f));
    bytes_[f.offset] = static_cast<std::uint8_t>(len);
    std::copy_n(v.data(), len, &bytes_[f.offset + 1]);
  }

  friend bool operator==(const RecordImage&, const RecordImage&) = default;

 private:
  // A field of unknown width ends at the end of the record at the latest.
  static constexpr std::size_t Room(StringField f) { return std::min(f.width, N - f.offset - 1); }
  std::array<std::uint8_t, N> bytes_{};
};
