// DOS sharing modes emulated with open-file-description byte-range locks, so
// two opens conflict alike whether they are in one process or in two.
#pragma once

#include <cstdint>

#include "platform/files/files.h"

// The locks live far beyond any real data (from 2^62 on), so they never meet
// the record locks a program takes on the contents.
inline constexpr std::int64_t kShareLockBase = std::int64_t{1} << 62;

// Each opener holds a shared lock on the bytes that say what it does (reads,
// writes) and what it refuses others (denies reading, denies writing); then
// it checks that no other opener holds a byte that conflicts with it. Taking
// before checking means two racing openers can both fail, never both pass.
//
// fd must be open for reading (shared locks need it). Returns 0, or the DOS
// error: 5 when another opener's mode or access conflicts (DOS without
// SHARE's own codes reports a sharing violation as access denied).
// The locks go when the last descriptor of the open file description closes.
int TakeShareLocks(int fd, Access access, Share share);
