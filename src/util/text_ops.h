// The kit's text and number operations in one include: numbers and
// hexadecimal, filling and trimming, code page 437 upper case.
#pragma once

#include "util/cp437_case.h"
#include "util/number_text.h"
#include "util/pad_trim.h"
