// PAGESTAT.RA of the sample installation: the paging mode as one line
// (1 paging hours, 2 off, 3 on).
#include "writers.h"

namespace ra_setup {

Bytes BuildPageStat(const Settings& s) {
  std::string line = std::to_string(s.pagingMode) + "\r\n";
  return Bytes(line.begin(), line.end());
}

}  // namespace ra_setup
