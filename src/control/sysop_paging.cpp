// PAGESTAT.RA and the paging hours of CONFIG.RA.
#include "control/sysop_paging.h"

#include <memory>
#include <span>

#include "call/clock_text.h"
#include "control/door_control.h"
#include "call/text_lines.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

namespace {
constexpr std::size_t kLongestLine = 255;

// Sunday = 0 to Saturday = 6; each a time "HH:MM".
constexpr StringField PagingStart(int day) { return {595 + 6 * static_cast<std::size_t>(day), 5}; }
constexpr StringField PagingEnd(int day) { return {637 + 6 * static_cast<std::size_t>(day), 5}; }

Text PageStatPath(const DoorControl& door) { return door.call.bbsDir + "PageStat.RA"; }

// A line that is a whole decimal number and nothing else, as the BBS writes it.
bool ReadWholeNumber(const Text& line, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < line.length() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  if (i == line.length()) return false;
  std::int64_t v = 0;
  for (; i < line.length(); ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    v = v * 10 + (line[i] - '0');
    if (v > 0x7FFFFFFF) return false;
  }
  value = static_cast<std::int32_t>(negative ? -v : v);
  return true;
}

// Times compared as texts: two-digit hours and minutes order correctly.
bool WithinHours(const Text& start, const Text& end, const Text& now) {
  const auto s = start.view(), e = end.view(), n = now.view();
  if (s < e) return s < n && n < e;
  // Hours that run past midnight; equal start and end leave only that minute closed.
  return n > s || n < e;
}

}  // namespace

std::uint8_t ReadPagingMode(DoorControl& door) {
  std::unique_ptr<FileHandle> file;
  if (door.platform.files.Open(PageStatPath(door).view(), Access::Read, Share::Compatibility,
                               Disposition::OpenExisting, file) != dos_error::kNone)
    return kSysopPagingHours;
  const std::vector<Text> lines = ReadTextLines(*file, 1, kLongestLine);
  file.reset();
  std::int32_t mode = 0;
  if (lines.empty() || !ReadWholeNumber(lines.front(), mode)) return kSysopPagingHours;
  return static_cast<std::uint8_t>(mode);
}

void WritePagingMode(DoorControl& door, std::uint8_t mode) {
  std::unique_ptr<FileHandle> file;
  CheckIo(door.platform.files.Open(PageStatPath(door).view(), Access::Write, Share::Compatibility,
                                   Disposition::CreateOrTruncate, file));
  const Text line = NumberText(mode) + "\r\n";
  CheckIo(file->Write(std::span(reinterpret_cast<const std::uint8_t*>(line.data()), line.length())));
}

bool PagingOpen(DoorControl& door) {
  const LocalDateTime today = door.platform.clock.Now();
  switch (ReadPagingMode(door)) {
    case kSysopPagingHours: {
      const ConfigImage& c = door.call.bbsConfig;
      return WithinHours(c.get(PagingStart(today.dayOfWeek)), c.get(PagingEnd(today.dayOfWeek)),
                         TimeText(door.platform.clock, false, false));
    }
    case kSysopPagingOn:
      return true;
    default:  // off, and any mode the BBS does not define
      return false;
  }
}
