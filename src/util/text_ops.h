// The kit's text and number operations in one include: numbers and
// hexadecimal, filling and trimming, code page 437 upper case, date and time
// texts, and the direct write into the local screen.
#pragma once

#include "util/clock_text.h"
#include "util/cp437_case.h"
#include "util/direct_write.h"
#include "util/number_text.h"
#include "util/pad_trim.h"
