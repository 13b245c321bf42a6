// DOS wildcard matching as a small dynamic programme over (name, pattern)
// positions, so no pattern can make it take exponential time.
#include "platform/pure/dos_wildcard.h"

#include <vector>

#include "platform/files/dos_path.h"

namespace {

bool SameLetter(char a, char b) { return SameNameIgnoringCase(std::string_view(&a, 1), std::string_view(&b, 1)); }

bool Match(std::string_view name, std::string_view pattern) {
  // A plain name matches letter for letter: the table below is for
  // wildcards, and the door mostly looks for plain names.
  if (pattern.find_first_of("*?") == std::string_view::npos) return SameNameIgnoringCase(name, pattern);
  const std::size_t n = name.size();
  const std::size_t m = pattern.size();
  // can[i][j]: name from i matches pattern from j.
  std::vector<std::vector<char>> can(n + 1, std::vector<char>(m + 1, 0));
  can[n][m] = 1;
  for (std::size_t j = m; j-- > 0;) {
    for (std::size_t i = n + 1; i-- > 0;) {
      const char p = pattern[j];
      bool ok = false;
      if (p == '*') {
        ok = can[i][j + 1] || (i < n && can[i + 1][j]);
      } else if (p == '?') {
        ok = (i < n && name[i] != '.' && can[i + 1][j + 1]) ||
             ((i == n || name[i] == '.') && can[i][j + 1]);
      } else {
        ok = i < n && SameLetter(name[i], p) && can[i + 1][j + 1];
      }
      can[i][j] = ok;
    }
  }
  return can[0][0];
}

}  // namespace

bool MatchesDosPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*") return true;
  if (Match(name, pattern)) return true;
  if (pattern.size() > 1 && pattern.back() == '.' && name.find('.') == std::string_view::npos)
    return Match(name, pattern.substr(0, pattern.size() - 1));
  return false;
}
