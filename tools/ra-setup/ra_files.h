// Record layouts of the BBS files the kit's headers do not describe yet:
// LIMITS.RA, MSGINFO.BBS, USERS.BBS and the group files.
// Offsets count from 0 and are those of the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "call/record_image.h"

using LimitsRecordImage = RecordImage<80>;
using MsgInfoImage = RecordImage<6>;
using GroupRecordImage = RecordImage<153>;
// A USERS.BBS record has the layout of the user record inside EXITINFO.BBS.
inline constexpr std::size_t kUsersRecordSize = 1016;
inline constexpr std::size_t kUserRecordOffsetInExitInfo = 241;

namespace limits {
inline constexpr U16Field security{0};
inline constexpr U16Field dailyMinutes{2};
// Download limits in kilobytes: one per listed speed, then any other speed,
// then a local call. The speeds run in the order of kDownloadSpeeds.
inline constexpr std::size_t kDownloadCount = 12;
inline constexpr std::uint16_t kDownloadSpeeds[10] = {300,  1200,  2400,  4800,  7200,
                                                      9600, 12000, 14400, 16800, 19200};
constexpr U16Field download(std::size_t index) { return {4 + 2 * index}; }
inline constexpr std::size_t kOtherSpeedIndex = 10;
inline constexpr std::size_t kLocalIndex = 11;
}  // namespace limits

// MSGINFO.BBS: three message counters; the door shows each by its offset.
namespace msginfo {
inline constexpr U16Field word0{0};
inline constexpr U16Field word2{2};
inline constexpr U16Field word4{4};
}  // namespace msginfo

// FGROUPS.RA and MGROUPS.RA: record k - 1 describes group k. The name's width
// is ours (a length byte and 40 characters); the door reads the length byte.
namespace groups {
inline constexpr U16Field number{0};
inline constexpr StringField name{2, 40};
}  // namespace groups
