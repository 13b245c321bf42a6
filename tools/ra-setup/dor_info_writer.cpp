// DORINFO1.DEF of the sample installation: the common twelve-line door
// information file, lines ended by CR LF. The door reads only line 4 (COMn).
#include "writers.h"

namespace ra_setup {
namespace {

std::string FirstWord(const std::string& name) { return name.substr(0, name.find(' ')); }

std::string AfterFirstWord(const std::string& name) {
  std::size_t space = name.find(' ');
  return space == std::string::npos ? std::string() : name.substr(space + 1);
}

// Line 10: 0 plain text, 1 ANSI, 2 AVATAR.
int GraphicsMode(const Settings& s) { return s.avatar ? 2 : s.ansi ? 1 : 0; }

}  // namespace

Bytes BuildDorInfo(const Settings& s) {
  const std::string lines[] = {
      s.bbsName,
      FirstWord(s.sysopName),
      AfterFirstWord(s.sysopName),
      "COM" + std::to_string(s.com),
      std::to_string(s.baud) + " BAUD,N,8,1",
      " 0",
      FirstWord(s.name),
      AfterFirstWord(s.name),
      s.location,
      std::to_string(GraphicsMode(s)),
      std::to_string(s.security),
      std::to_string(s.timeLeft),
  };
  Bytes out;
  for (const std::string& line : lines) {
    out.insert(out.end(), line.begin(), line.end());
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

}  // namespace ra_setup
