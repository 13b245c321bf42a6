// Inline-code expansion seam: passes every character through until the
// language texts bring the codes.
#include "term/inline_codes.h"

Text ExpandCode(Door& /*door*/, char ch) { return Text::OfChar(ch); }
