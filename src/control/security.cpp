// LIMITS.RA lookup and the sysop's security prompt.
#include "control/security.h"

#include <array>
#include <memory>
#include <utility>

#include "call/exit_info_changes.h"
#include "control/status_line.h"
#include "control/door_control.h"
#include "call/record_file.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

namespace {
constexpr std::uint8_t kBackspace = 8, kEnter = 13, kEscape = 27;

// The speeds LIMITS.RA has a field for, with the field's offset.
constexpr std::array<std::pair<std::uint16_t, std::size_t>, 11> kSpeedFields = {{
    {0, 26}, {300, 4}, {1200, 6}, {2400, 8}, {4800, 10}, {7200, 12},
    {9600, 14}, {12000, 16}, {14400, 18}, {16800, 20}, {19200, 22},
}};
constexpr std::size_t kOtherSpeedField = 24;

// The first record with the highest level not above `level`; all zeros when
// there is none.
LimitsRecord BestLimits(FileHandle& file, std::uint16_t level) {
  LimitsRecord best;
  LimitsRecord record;
  for (;;) {
    const std::size_t got = ReadBlock(file, record.bytes());
    if (got == 0) break;
    if (got < LimitsRecord::kSize) RunTimeError(dos_error::kReadError);
    const std::uint16_t recordLevel = record.get(limits::level);
    if (recordLevel > best.get(limits::level) && recordLevel <= level) best = record;
  }
  return best;
}

void ApplyLimits(DoorControl& door, const LimitsRecord& best) {
  const ExitInfoRecord& x = door.call.exitInfo;
  const std::int32_t daily = best.get(limits::dailyTime);
  const std::int32_t used = x.get(exitinfo::user::elapsed);
  SetCallersLimits(door, static_cast<std::uint16_t>(daily > used ? daily - used : 1),
                   best.get(limits::DownloadLimitFor(x.get(exitinfo::baudRate))));
}

// The prompt's number as the sysop types it. The first key other than
// backspace or Enter starts a new number instead of extending the shown one.
struct LevelEntry {
  std::uint16_t value = 0;
  bool first = true;

  // True when the key ends the entry (Enter or ESC).
  bool Take(std::uint8_t key) {
    if (first && key != kBackspace && key != kEnter) value = 0;
    first = false;
    if (key == kEnter || key == kEscape) return true;
    if (key == kBackspace) {
      value = static_cast<std::uint16_t>(value / 10);
    } else {
      const std::uint32_t longer = value * 10u + static_cast<std::uint32_t>(key - '0');
      if (longer <= 0xFFFF) value = static_cast<std::uint16_t>(longer);
    }
    return false;
  }
};

bool PromptKey(std::uint8_t key) {
  return key == kBackspace || key == kEnter || key == kEscape || (key >= '0' && key <= '9');
}
}  // namespace

U16Field limits::DownloadLimitFor(std::uint16_t baudRate) {
  for (const auto& [speed, offset] : kSpeedFields)
    if (speed == baudRate) return U16Field{offset};
  return U16Field{kOtherSpeedField};
}

void ApplySecurity(DoorControl& door, std::uint16_t level) {
  std::unique_ptr<FileHandle> file;
  if (OpenFirstForReading(door, {door.call.startDir + "LIMITS.RA", door.call.bbsDir + "LIMITS.RA"}, Share::DenyWrite, file) ==
      dos_error::kNone) {
    const LimitsRecord best = BestLimits(*file, level);
    file.reset();
    ApplyLimits(door, best);
  }
  SetCallersSecurity(door, level);
}

void SecurityKey(DoorControl& door) {
  if (door.watch.statusFrozen) return;
  LevelEntry entry{door.call.exitInfo.get(exitinfo::user::security)};
  WriteStatusRow(door, kStatusRow2, "");
  std::uint8_t key = 0;
  do {
    WriteStatusRow(door, kStatusRow1, "Enter new security: " + NumberText(entry.value) + "_");
    do key = WaitForLocalKey(door);
    while (!PromptKey(key));
  } while (!entry.Take(key));
  if (key == kEnter) ApplySecurity(door, entry.value);
  ShowStatusPage(door, static_cast<std::uint8_t>(door.call.exitInfo.get(exitinfo::statusLine) + kForcedRedraw));
}
