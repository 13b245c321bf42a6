// USERON.BBS of the sample installation: one 214-byte record per line,
// record 0 for line 1, with the caller and any other callers on their lines.
#include <algorithm>

#include "record_put.h"
#include "writers.h"

namespace ra_setup {

Bytes BuildUserOn(const Settings& s) {
  int lines = s.node;
  lines = std::max(lines, s.callerUserOnLine);
  for (const OtherCaller& other : s.otherCallers) lines = std::max(lines, other.line);

  // Every record names its line, as the BBS keeps them; a free line has no name.
  std::vector<UserOnRecord> records(static_cast<std::size_t>(lines));
  for (int line = 1; line <= lines; ++line) {
    records[line - 1].set(useron::line, static_cast<std::uint8_t>(line));
  }
  if (s.callerUserOnLine > 0) {
    UserOnRecord& caller = records[s.callerUserOnLine - 1];
    PutText(caller, useron::name, s.name);
    PutText(caller, useron::handle, s.alias);
    PutText(caller, useron::location, s.location);
  }
  for (const OtherCaller& other : s.otherCallers) {
    PutText(records[other.line - 1], useron::name, other.name);
  }

  return BytesOf(records);
}

}  // namespace ra_setup
