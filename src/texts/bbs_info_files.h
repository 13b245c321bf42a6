// Readers of the BBS files that inline codes show values from: MSGINFO.BBS
// and USERS.BBS in the message base directory, FGROUPS.RA and MGROUPS.RA in
// the start or system directory. Offsets count from 0; groups from 1.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "util/text.h"

class DoorTexts;

inline constexpr std::size_t kMsgInfoRecordSize = 6;
inline constexpr std::size_t kUsersRecordSize = 1016;
inline constexpr std::size_t kGroupRecordSize = 153;

// The three words of MSGINFO.BBS's first record, by their offsets 0, 2 and 4.
struct MsgInfoWords {
  std::array<std::uint16_t, 3> words{};
  std::uint16_t AtOffset(std::size_t offset) const { return words[offset / 2]; }
};

// Nothing when MSGINFO.BBS cannot be opened; a file that opens but cannot be
// read (too short, say) is a run-time error.
std::optional<MsgInfoWords> ReadMsgInfo(DoorTexts& door);

// The number of whole records in USERS.BBS; nothing when it cannot be opened.
std::optional<std::uint32_t> CountUserRecords(DoorTexts& door);

enum class GroupKind : char { File = 'F', Message = 'M' };

// The name of group `group` (record group - 1) of FGROUPS.RA or MGROUPS.RA;
// empty when neither directory has the file or the record cannot be read
// (group 0, or beyond the end).
Text ReadGroupName(DoorTexts& door, GroupKind kind, std::uint16_t group);
