// The framed protocol between a headless door and a sysop's viewer on the
// node's attach socket. A frame is a type byte, a 16-bit little-endian
// payload length and the payload. Columns and rows count from 0 here.
//
//   door -> viewer   Welcome (node number), Cells (cursor, then runs of
//                    changed cells), Bell, Refused (UTF-8 text), Ended
//   viewer -> door   Keys (PC key codes, an extended key as NUL and code)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/pure/screen.h"

namespace attach {

enum class FrameType : std::uint8_t {
  Welcome = 'W',
  Cells = 'C',
  Bell = 'B',
  Refused = 'R',
  Ended = 'E',
  Keys = 'K',
};

// A whole screen of runs is 25 x (3 + 160) bytes plus the cursor; the cap
// leaves room for that and refuses anything a peer could use to make the
// other side buffer without bound.
inline constexpr std::size_t kMaxPayload = 8192;
// Keys in one Keys frame: far more than a sysop types between two polls.
inline constexpr std::size_t kMaxKeysPerFrame = 64;
inline constexpr std::size_t kHeaderSize = 3;

struct Frame {
  FrameType type;
  std::string payload;
};

std::string EncodeFrame(FrameType type, std::string_view payload);

// Collects bytes from a stream and hands out whole frames; a frame split
// across reads comes out once all of it has arrived.
class FrameReader {
 public:
  void Feed(std::string_view bytes) { buffer_ += bytes; }
  // The next whole frame, or nothing while it is incomplete. A frame whose
  // type is unknown or whose length passes kMaxPayload makes the stream
  // broken for good: the peer is not speaking this protocol.
  std::optional<Frame> Next();
  bool Broken() const { return broken_; }

 private:
  std::string buffer_;
  bool broken_ = false;
};

// The payload of a Cells frame that turns a viewer showing `before`
// (nullptr: every cell) into one showing `after`, cursor at (column, row).
std::string EncodeCells(const Screen* before, const Screen& after, int cursorColumn, int cursorRow);

struct Cursor {
  int column = 0;
  int row = 0;
};

// Applies a Cells payload to `screen`; false (with `screen` possibly partly
// changed) when the payload is malformed: a run outside the 80x25 cells, a
// cut run, a cursor off the screen.
bool ApplyCells(std::string_view payload, Screen& screen, Cursor& cursor);

// What a viewer may send as keys: at most kMaxKeysPerFrame codes, and never
// a NUL without its code (the door would read a key that was never typed).
// Returns the keys kept.
std::string SanitiseKeys(std::string_view keys);

}  // namespace attach
