// Reading DOOR32.SYS's lines into their values.
#include "call/door32_file.h"

#include "util/pad_trim.h"

namespace {
// Far beyond every field's range (the largest, a speed, is 32-bit), and far
// from the limits of the type, so adding one more digit cannot overflow.
constexpr std::int64_t kNumberCeiling = 1'000'000'000'000;

Text LineAt(const std::vector<Text>& lines, std::size_t number) {
  return number <= lines.size() ? Trim(lines[number - 1]) : Text();
}

std::optional<std::int64_t> NumberAt(const std::vector<Text>& lines, std::size_t number) {
  return ParseDoor32Number(LineAt(lines, number));
}
}  // namespace

std::optional<std::int64_t> ParseDoor32Number(const Text& line) {
  const Text trimmed = Trim(line);
  const std::string_view text = trimmed.view();
  std::size_t at = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) at = 1;
  if (at == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; at < text.size(); ++at) {
    const char ch = text[at];
    if (ch < '0' || ch > '9') return std::nullopt;
    if (value < kNumberCeiling) value = value * 10 + (ch - '0');
  }
  return negative ? -value : value;
}

Door32Call ParseDoor32(const std::vector<Text>& lines) {
  Door32Call call;
  call.commType = NumberAt(lines, 1);
  call.commTypeLine = LineAt(lines, 1);
  call.handle = NumberAt(lines, 2);
  call.speed = NumberAt(lines, 3);
  call.bbsName = LineAt(lines, 4);
  call.realName = LineAt(lines, 6);
  call.alias = LineAt(lines, 7);
  call.security = NumberAt(lines, 8);
  call.minutesLeft = NumberAt(lines, 9);
  call.emulation = NumberAt(lines, 10);
  call.node = NumberAt(lines, 11);
  return call;
}
