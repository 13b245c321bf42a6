// The listing in memory: nine entries of four columns, newest first, and the
// entry a caller is adding. Entries count from 0 here (entry n of the files is
// index n - 1).
#pragma once

#include <array>
#include <cstddef>

#include "util/text.h"

inline constexpr std::size_t kListingEntries = 9;

// The longest text each column keeps, on screen and on disk.
inline constexpr std::size_t kTitleLength = 46;
inline constexpr std::size_t kChannelLength = 9;
inline constexpr std::size_t kTimeLength = 8;
inline constexpr std::size_t kDayLength = 8;

using ListingColumn = std::array<Text, kListingEntries>;

struct Listing {
  ListingColumn titles;
  ListingColumn channels;
  ListingColumn times;
  ListingColumn days;
};

struct NewProgramme {
  Text title;
  Text channel;
  Text day;
  Text time;
};
