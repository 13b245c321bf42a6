// The other record files of the BBS the door reads: CONFIG.RA, MODEM.RA and
// USERON.BBS, with the fields the door uses. Offsets are those of the file.
#pragma once

#include "call/record_image.h"

using ConfigImage = RecordImage<6331>;
using ModemImage = RecordImage<1159>;
using UserOnRecord = RecordImage<214>;

namespace config {
inline constexpr U16Field version{0};              // at least 0x0200 is required
inline constexpr std::uint16_t kLowestVersion = 0x0200;
inline constexpr StringField textFilesDir{812, 60};  // display files
inline constexpr StringField msgBaseDir{995, 60};    // MSGINFO.BBS, USERS.BBS
inline constexpr StringField systemDir{1056, 60};
inline constexpr StringField logPath{1410, 60};
inline constexpr BoolField directScreenWrites{1475};
inline constexpr BoolField snowCheck{1476};
inline constexpr BoolField inlineCommandsAllowed{1496};
inline constexpr U8Field statusForeground{1524};
inline constexpr U8Field statusBackground{1525};
inline constexpr U8Field alertForeground{1528};
inline constexpr U8Field alertBackground{1529};
inline constexpr BoolField multiLine{1538};
inline constexpr BoolField shortLogStyle{1547};
// Sysop function-key command n (1 to 10).
constexpr StringField sysopCommand(int n) { return {1552 + 61 * static_cast<std::size_t>(n - 1), 60}; }
inline constexpr BoolField swapForShell{3026};
inline constexpr StringField semaphoreDir{3027, 60};
}  // namespace config

namespace modem {
inline constexpr BoolField breakOnPurge{10};
inline constexpr StringField errorFreeSuffix{843, 255};  // width not known: up to the end of the record
}  // namespace modem

namespace useron {
inline constexpr StringField name{0, 35};
inline constexpr StringField handle{36, 35};
inline constexpr U8Field line{72};
inline constexpr StringField location{75, 25};
}  // namespace useron
