// The sysop's warnings about a DOOR32.SYS that does not fit the call.
#include "lifecycle/door32_checks.h"

#include <cstdint>

#include "call/door32_record.h"
#include "control/activity_log.h"
#include "lifecycle/door.h"
#include "platform/line/line_choice.h"
#include "util/pad_trim.h"

namespace {
constexpr std::int64_t kLocalCommType = 0;
constexpr std::size_t kMinutesLine = 9;
constexpr int kStandardInput = 0;  // the descriptor, as every process numbers it
}  // namespace

std::optional<std::string> MisnamedSocketWarning(const Door32Call& call, const DescriptorFacts& standardInput,
                                                 const DescriptorFacts& handle) {
  if (call.commType != kLocalCommType || !call.handle) return std::nullopt;
  const std::int64_t fd = *call.handle;
  // Line 2 naming standard input itself names the line that has ended.
  if (fd < 0 || fd > INT32_MAX || fd == kStandardInput) return std::nullopt;
  // All three facts must hold: a terminal, or input that has not ended, can still carry a local
  // call, and a handle that is no connected socket leaves nothing to suggest.
  if (standardInput.terminal || !standardInput.inputAtEnd || !handle.connectedSocket) return std::nullopt;
  const std::string number = std::to_string(fd);
  return "DOOR32.SYS names a local call (comm type 0) on standard input, which gives end of input at once, "
         "but descriptor " + number + " of line 2 is a connected socket: the BBS probably meant --socket " + number;
}

std::optional<std::string> MinutesBeyondADayNote(const Door32Call& call, const Text& given) {
  // A count equal to the limit gets no note; only one above it does.
  if (!call.minutesLeft || *call.minutesLeft <= kDoor32MostMinutes) return std::nullopt;
  const std::string day = std::to_string(kDoor32MostMinutes);
  return "DOOR32.SYS gives " + Trim(given).str() + " minutes left, more than the " + day +
         " a day has: the call has " + day;
}

void CheckDoor32Call(Door& door, const Door32Call& call, const std::vector<Text>& lines) {
  Process& process = door.platform.process;
  // The range is tested before the cast to int below: 4294967296 would otherwise narrow to 0 and
  // query standard input instead. Descriptor 0 passes here, but MisnamedSocketWarning then turns
  // it down.
  if (call.commType == kLocalCommType && call.handle && *call.handle >= 0 && *call.handle <= INT32_MAX &&
      DropFileLineUsed(door.platform.link)) {
    const DescriptorFacts handle = process.Descriptor(static_cast<int>(*call.handle));
    if (const auto warning = MisnamedSocketWarning(call, process.Descriptor(kStandardInput), handle)) {
      WriteLogLine(door, Text(*warning));
      process.ReportStartWarning(*warning);
    }
  }
  // A file of eight lines or fewer gives an empty text here instead of an index past the end.
  const Text given = lines.size() >= kMinutesLine ? lines[kMinutesLine - 1] : Text();
  // Stands outside the socket check, so remote calls get the note too.
  if (const auto note = MinutesBeyondADayNote(call, given)) WriteLogLine(door, Text(*note));
}
