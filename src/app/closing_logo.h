// The maker's logo of the closing screen: seven rows of 43 characters of
// code page 437 block graphics, the last row carrying the date.
#pragma once

#include <array>
#include <cstddef>

#include "util/text.h"

inline constexpr std::size_t kLogoRows = 7;
inline constexpr std::size_t kLogoWidth = 43;

const std::array<Text, kLogoRows>& ClosingLogo();
