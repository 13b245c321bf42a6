// Encoding and decoding the attach protocol's frames and cell runs. Columns
// and rows count from 0.
#include "platform/pure/attach_protocol.h"

namespace attach {

namespace {

constexpr std::size_t kRunHeader = 3;  // column, row, count
// Unchanged cells between two changed ones that are sent anyway: cheaper
// than the three bytes of a new run header.
constexpr int kBridgedGap = 1;

bool KnownType(std::uint8_t type) {
  switch (static_cast<FrameType>(type)) {
    case FrameType::Welcome:
    case FrameType::Cells:
    case FrameType::Bell:
    case FrameType::Refused:
    case FrameType::Ended:
    case FrameType::Keys:
      return true;
  }
  return false;
}

void AppendRun(std::string& out, const Screen& screen, int row, int first, int last) {
  out += static_cast<char>(first);
  out += static_cast<char>(row);
  out += static_cast<char>(last - first + 1);
  for (int column = first; column <= last; ++column) {
    out += static_cast<char>(screen.at(column, row).ch);
    out += static_cast<char>(screen.at(column, row).attr);
  }
}

bool Changed(const Screen* before, const Screen& after, int column, int row) {
  return !before || !(before->at(column, row) == after.at(column, row));
}

}  // namespace

std::string EncodeFrame(FrameType type, std::string_view payload) {
  std::string frame;
  frame += static_cast<char>(type);
  frame += static_cast<char>(payload.size() & 0xFF);
  frame += static_cast<char>((payload.size() >> 8) & 0xFF);
  frame += payload;
  return frame;
}

std::optional<Frame> FrameReader::Next() {
  if (broken_ || buffer_.size() < kHeaderSize) return std::nullopt;
  const auto type = static_cast<std::uint8_t>(buffer_[0]);
  const std::size_t length =
      static_cast<std::uint8_t>(buffer_[1]) | (static_cast<std::size_t>(static_cast<std::uint8_t>(buffer_[2])) << 8);
  if (!KnownType(type) || length > kMaxPayload) {
    broken_ = true;
    buffer_.clear();
    return std::nullopt;
  }
  if (buffer_.size() < kHeaderSize + length) return std::nullopt;
  Frame frame{static_cast<FrameType>(type), buffer_.substr(kHeaderSize, length)};
  buffer_.erase(0, kHeaderSize + length);
  return frame;
}

std::string EncodeCells(const Screen* before, const Screen& after, int cursorColumn, int cursorRow) {
  std::string out;
  out += static_cast<char>(cursorColumn);
  out += static_cast<char>(cursorRow);
  for (int row = 0; row < Screen::kRows; ++row) {
    int column = 0;
    while (column < Screen::kColumns) {
      if (!Changed(before, after, column, row)) {
        ++column;
        continue;
      }
      const int first = column;
      int last = column;
      for (int next = column + 1; next < Screen::kColumns && next - last <= kBridgedGap + 1; ++next)
        if (Changed(before, after, next, row)) last = next;
      AppendRun(out, after, row, first, last);
      column = last + 1;
    }
  }
  return out;
}

bool ApplyCells(std::string_view payload, Screen& screen, Cursor& cursor) {
  if (payload.size() < 2) return false;
  const int cursorColumn = static_cast<std::uint8_t>(payload[0]);
  const int cursorRow = static_cast<std::uint8_t>(payload[1]);
  if (cursorColumn >= Screen::kColumns || cursorRow >= Screen::kRows) return false;
  std::size_t at = 2;
  while (at < payload.size()) {
    if (payload.size() - at < kRunHeader) return false;
    const int column = static_cast<std::uint8_t>(payload[at]);
    const int row = static_cast<std::uint8_t>(payload[at + 1]);
    const int count = static_cast<std::uint8_t>(payload[at + 2]);
    at += kRunHeader;
    // A run stays inside its row: the cells are 80 wide and 25 high.
    if (row >= Screen::kRows || count == 0 || column + count > Screen::kColumns) return false;
    if (payload.size() - at < static_cast<std::size_t>(count) * 2) return false;
    for (int i = 0; i < count; ++i, at += 2)
      screen.at(column + i, row) =
          Cell{static_cast<std::uint8_t>(payload[at]), static_cast<std::uint8_t>(payload[at + 1])};
  }
  cursor = Cursor{cursorColumn, cursorRow};
  return true;
}

std::string SanitiseKeys(std::string_view keys) {
  std::string kept;
  std::size_t at = 0;
  while (at < keys.size()) {
    const std::size_t length = keys[at] == '\0' ? 2 : 1;
    if (at + length > keys.size() || kept.size() + length > kMaxKeysPerFrame) break;
    kept += keys.substr(at, length);
    at += length;
  }
  return kept;
}

}  // namespace attach
