// NODE<n>.RA: messages from other nodes waiting for this node, one text line
// each, ended by CR LF (a 01h byte in a line makes the door wait for Enter).
#include "writers.h"

namespace ra_setup {

Bytes BuildNodeMessages(const Settings& s) {
  Bytes out;
  for (const std::string& line : s.nodeMessages) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

}  // namespace ra_setup
