// DOOR32.SYS, the drop file of BBS packages that hand a door its caller's
// line as an open handle: eleven text lines, read into their values. Lines
// count from 1 in the comments, as the format's description numbers them.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "util/text.h"

// The lines as read, every number kept as the file gives it (nothing when a
// line is missing or is not a number), so the door decides what a bad value
// means where it uses it.
struct Door32Call {
  std::optional<std::int64_t> commType;     // 1: 0 local, 1 serial, 2 telnet
  Text commTypeLine;                        // 1 as written, for saying what is wrong with it
  std::optional<std::int64_t> handle;       // 2: the line's handle, -1 none
  std::optional<std::int64_t> speed;        // 3: bps
  Text bbsName;                             // 4: the BBS's name and version
  Text realName;                            // 6 (5, the caller's record number, is not used)
  Text alias;                               // 7
  std::optional<std::int64_t> security;     // 8
  std::optional<std::int64_t> minutesLeft;  // 9
  std::optional<std::int64_t> emulation;    // 10: 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP, 4 MAX graphics
  std::optional<std::int64_t> node;         // 11
};

inline constexpr std::size_t kDoor32Lines = 11;

// The values of the file's lines (each trimmed of blanks). A number is an
// optional sign and decimal digits filling the trimmed line; digits beyond
// what any field could hold stop counting (the value stays far out of range
// for every field, so it is still seen as absurd, and cannot wrap).
Door32Call ParseDoor32(const std::vector<Text>& lines);
std::optional<std::int64_t> ParseDoor32Number(const Text& line);
