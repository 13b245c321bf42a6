// DOS wildcard matching of one file name against a pattern, letter case ignored.
#pragma once

#include <string_view>

// "*" matches any run of characters (dots included), "?" any one character
// or none where the name ends or reaches a dot (as DOS pads 8.3 names);
// "*.*" matches every name, with or without a dot; a pattern ending in "."
// also matches the name without an extension ("README." finds README).
bool MatchesDosPattern(std::string_view name, std::string_view pattern);
