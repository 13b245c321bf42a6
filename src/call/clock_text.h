// Today's date and the time of day from the platform clock, as the texts the
// BBS writes and stores ("03-07-97", "09:05:07.42").
#pragma once

#include "platform/time/clock.h"
#include "util/text.h"

// Month, day and year modulo 100, two digits each, joined by "-".
Text DateText(Clock& clock);

// Hours (0 to 23) and minutes joined by ":", then ":" and the seconds if
// withSeconds, then "." and the hundredths if withHundredths; two digits each.
// The flags are independent, so "09:05.42" is a possible result.
Text TimeText(Clock& clock, bool withSeconds, bool withHundredths);
