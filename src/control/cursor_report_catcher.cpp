// CursorReportCatcher: ESC [ row ; column R taken out of the caller's bytes.
#include "control/cursor_report_catcher.h"

namespace {
constexpr std::uint8_t kEsc = 0x1B;
// A terminal reports rows and columns of a few hundred at most; longer
// numbers are no answer of one.
constexpr int kMostDigits = 3;

bool IsDigit(std::uint8_t byte) { return byte >= '0' && byte <= '9'; }
}  // namespace

void CursorReportCatcher::Introducer(std::uint8_t byte) {
  if (passIntroducers_) {
    released_ += static_cast<char>(byte);
  } else {
    Hold(byte);
  }
}

// Not a report after all: what was held goes on, and the byte that broke it
// off is looked at afresh (an ESC may begin the real one).
std::optional<int> CursorReportCatcher::BreakOff(std::uint8_t byte) {
  ReleaseAll();
  return Feed(byte);
}

std::optional<int> CursorReportCatcher::Feed(std::uint8_t byte) {
  switch (stage_) {
    case Stage::None:
      if (byte != kEsc) {
        released_ += static_cast<char>(byte);
        return std::nullopt;
      }
      Introducer(byte);
      stage_ = Stage::Esc;
      return std::nullopt;
    case Stage::Esc:
      if (byte != '[') return BreakOff(byte);
      Introducer(byte);
      stage_ = Stage::Bracket;
      return std::nullopt;
    case Stage::Bracket:
      if (!IsDigit(byte)) return BreakOff(byte);
      Hold(byte);
      stage_ = Stage::Row;
      digits_ = 1;
      return std::nullopt;
    case Stage::Row:
      if (IsDigit(byte) && digits_ < kMostDigits) {
        Hold(byte);
        ++digits_;
      } else if (byte == ';') {
        Hold(byte);
        stage_ = Stage::Column;
        digits_ = 0;
        column_ = 0;
      } else {
        return BreakOff(byte);
      }
      return std::nullopt;
    case Stage::Column:
      if (IsDigit(byte) && digits_ < kMostDigits) {
        Hold(byte);
        ++digits_;
        column_ = column_ * 10 + (byte - '0');
        return std::nullopt;
      }
      if (byte != 'R' || digits_ == 0) return BreakOff(byte);
      held_.clear();
      stage_ = Stage::None;
      return column_;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> CursorReportCatcher::TakeReleased() {
  if (released_.empty()) return std::nullopt;
  const auto byte = static_cast<std::uint8_t>(released_.front());
  released_.erase(0, 1);
  return byte;
}

void CursorReportCatcher::PassIntroducers() {
  if (passIntroducers_) return;
  passIntroducers_ = true;
  // The held bytes start with the introducers seen so far (ESC, then "[").
  std::size_t introducers = 0;
  while (introducers < held_.size() && introducers < 2 &&
         (held_[introducers] == static_cast<char>(kEsc) || held_[introducers] == '['))
    ++introducers;
  released_ += held_.substr(0, introducers);
  held_.erase(0, introducers);
}

void CursorReportCatcher::ReleaseAll() {
  released_ += held_;
  held_.clear();
  stage_ = Stage::None;
}
