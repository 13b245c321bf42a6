// Whether a terminal line is open anywhere but on one descriptor: the last
// close of a line that has HUPCL set lowers DTR, and the modem hangs up.
#pragma once

// True when a descriptor other than `fd` of this process, or one of another
// process this user may look at, has the same terminal device open. False
// when none does or it cannot be told (no /proc), which is the careful
// answer for a caller of it that would otherwise hang up the line.
bool LineOpenElsewhere(int fd);
