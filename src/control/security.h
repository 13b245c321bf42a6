// Security changes during a call: the limits the BBS attaches to a level in
// LIMITS.RA (daily time and download limits by connection speed), and the
// sysop's Alt-S prompt on the status rows (rows count from 0).
#pragma once

#include <cstdint>

#include "call/record_image.h"

class DoorControl;

// One LIMITS.RA record, for one security level. Offsets count from 0.
using LimitsRecord = RecordImage<80>;
namespace limits {
inline constexpr U16Field level{0};
inline constexpr U16Field dailyTime{2};
// The download limit for a connection speed: one of the ten speeds of the
// table, 0 for a local call, or the field for any other speed.
U16Field DownloadLimitFor(std::uint16_t baudRate);
}  // namespace limits

// Sets the caller's level and, when LIMITS.RA is found (start directory
// first, then the BBS system directory), the time left and download limit
// of the best record at or below it. A file that ends inside a record is a
// run-time error.
void ApplySecurity(DoorControl& door, std::uint16_t level);
// Alt-S: the sysop types the new level; Enter applies it, ESC leaves it.
void SecurityKey(DoorControl& door);
