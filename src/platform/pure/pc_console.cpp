// PcConsole: the PC console semantics on the cells. Members keep positions
// from 0 and absolute; the Console operations take and give them from 1,
// relative to the window.
#include "platform/pure/pc_console.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "util/byte_set.h"

namespace {
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kCarriageReturn = 0x0D;

using HandledByConsole = ByteSet<kBell, kBackspace, kLineFeed, kCarriageReturn>;
}  // namespace

PcConsole::PcConsole(std::unique_ptr<ConsoleTerminal> terminal, TimeSource now)
    : terminal_(std::move(terminal)), now_(now) {}

void PcConsole::Write(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto ch = static_cast<std::uint8_t>(bytes[at]);
    if (HandledByConsole::contains(ch)) {
      PutControl(ch);
      ++at;
    } else {
      at += PutGlyphs(std::string_view(bytes.data() + at, bytes.size() - at));
    }
  }
  if (messagesToStandardError_) CopyMessage(bytes);
}

// A glyph fills its cells a row's room at a time; a byte the console acts
// on, or one standard error is to get a copy of, goes through Write.
void PcConsole::WriteRepeated(std::uint8_t byte, std::size_t count) {
  if (HandledByConsole::contains(byte) || messagesToStandardError_) {
    Console::WriteRepeated(byte, count);
    return;
  }
  while (count > 0) {
    const std::size_t put = std::min(count, static_cast<std::size_t>(right_ - column_ + 1));
    FillCells(&screen_.at(column_, row_), put, Cell{byte, attr_});
    column_ += static_cast<int>(put);
    count -= put;
    if (column_ > right_) {
      column_ = left_;
      LineFeed();
    }
  }
}

// The glyphs from the start of bytes up to the next control character or the
// window's right edge, as one run of cells; how many were put.
std::size_t PcConsole::PutGlyphs(std::string_view bytes) {
  const auto room = static_cast<std::size_t>(right_ - column_ + 1);
  const std::size_t count = HandledByConsole::FindIn(bytes.substr(0, room));
  WriteCells(&screen_.at(column_, row_), std::string_view(bytes.data(), count), attr_);
  column_ += static_cast<int>(count);
  // The PC console wraps as soon as the right edge is passed, scrolling
  // at once when that was the window's last cell.
  if (column_ > right_) {
    column_ = left_;
    LineFeed();
  }
  return count;
}

void PcConsole::PutControl(std::uint8_t ch) {
  switch (ch) {
    case kBell:
      terminal_->Bell();
      return;
    case kBackspace:
      if (column_ > left_) --column_;
      return;
    case kLineFeed:
      LineFeed();
      return;
    case kCarriageReturn:
      column_ = left_;
      return;
    default:
      return;
  }
}

void PcConsole::LineFeed() {
  if (row_ < bottom_) {
    ++row_;
  } else if (WholeScreen()) {
    screen_.ScrollWholeScreenUp(Cell{' ', attr_});
  } else {
    ScrollUpFrom(top_);
  }
}

void PcConsole::FillRow(int row, int fromColumn) {
  if (fromColumn > right_) return;
  FillCells(&screen_.at(fromColumn, row), static_cast<std::size_t>(right_ - fromColumn + 1), Cell{' ', attr_});
}

// A window of the whole width scrolls by reordering the screen's rows; a
// narrower one moves the cells of its columns row by row.
void PcConsole::MoveRows(int fromRow, int toRow, int rows) {
  if (rows <= 0) return;
  const int width = right_ - left_ + 1;
  auto moveRow = [&](int i) {
    std::memmove(&screen_.at(left_, toRow + i), &screen_.at(left_, fromRow + i), sizeof(Cell) * width);
  };
  if (toRow < fromRow) {
    for (int i = 0; i < rows; ++i) moveRow(i);
  } else {
    for (int i = rows - 1; i >= 0; --i) moveRow(i);
  }
}

bool PcConsole::WholeWidth() const { return left_ == 0 && right_ == Screen::kColumns - 1; }

bool PcConsole::WholeScreen() const { return WholeWidth() && top_ == 0 && bottom_ == Screen::kRows - 1; }

void PcConsole::ScrollUpFrom(int fromRow) {
  if (WholeWidth() && fromRow < bottom_) {
    screen_.RotateRowsUp(fromRow, bottom_);
  } else {
    MoveRows(fromRow + 1, fromRow, bottom_ - fromRow);
  }
  FillRow(bottom_, left_);
}

void PcConsole::ScrollDownFrom(int fromRow) {
  if (WholeWidth() && fromRow < bottom_) {
    screen_.RotateRowsDown(fromRow, bottom_);
  } else {
    MoveRows(fromRow, fromRow + 1, bottom_ - fromRow);
  }
  FillRow(fromRow, left_);
}

void PcConsole::GotoXY(int column, int row) {
  // A position outside the window is ignored, as the PC console does.
  if (column < 1 || row < 1 || column > right_ - left_ + 1 || row > bottom_ - top_ + 1) return;
  column_ = left_ + column - 1;
  row_ = top_ + row - 1;
}

void PcConsole::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > Screen::kColumns || bottom > Screen::kRows || left > right || top > bottom)
    return;
  left_ = left - 1;
  top_ = top - 1;
  right_ = right - 1;
  bottom_ = bottom - 1;
  column_ = left_;
  row_ = top_;
}

void PcConsole::ClrScr() {
  for (int row = top_; row <= bottom_; ++row) FillRow(row, left_);
  column_ = left_;
  row_ = top_;
}

void PcConsole::ClrEol() { FillRow(row_, column_); }

void PcConsole::InsLine() { ScrollDownFrom(row_); }

void PcConsole::DelLine() { ScrollUpFrom(row_); }

bool PcConsole::KeyPressed() {
  if (Now() - presentedAt_ >= kLongestUnshown) Present();
  if (keysRead_ == keys_.size()) {
    keys_.clear();
    keysRead_ = 0;
    terminal_->TakeKeys(keys_);
  }
  return keysRead_ < keys_.size();
}

std::uint8_t PcConsole::ReadKey() {
  if (!KeyPressed()) return 0;
  return static_cast<std::uint8_t>(keys_[keysRead_++]);
}

void PcConsole::Present() {
  terminal_->Show(screen_, column_, row_);
  presentedAt_ = Now();
}

void PcConsole::SetMessagesToStandardError(bool on) {
  if (messagesToStandardError_ && !on) {
    carriageReturnPending_ = false;
    terminal_->EndMessages();
  }
  messagesToStandardError_ = on;
}

// Standard error gets plain lines: CR LF becomes LF (a CR at the end of one
// write may pair with an LF at the start of the next) and the bell, which
// rings rather than shows, is left out.
void PcConsole::CopyMessage(std::string_view bytes) {
  std::string text;
  for (char byte : bytes) {
    if (carriageReturnPending_) {
      carriageReturnPending_ = false;
      if (byte != '\n') text += '\r';
    }
    if (byte == '\r') {
      carriageReturnPending_ = true;
    } else if (byte != static_cast<char>(kBell)) {
      text += byte;
    }
  }
  if (!text.empty()) terminal_->Message(text);
}

void PcConsole::Suspend() {
  Present();
  terminal_->Suspend();
}

void PcConsole::Resume() {
  terminal_->Resume();
  Present();
}
