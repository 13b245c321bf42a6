// Path operations of the kit: program directory and full-path expansion.
#include "call/dos_paths.h"

#include "call/door_call.h"

namespace {
bool IsSeparator(std::uint8_t ch) { return ch == '\\' || ch == '/'; }
bool IsLetter(std::uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
}  // namespace

Text DirectoryOf(const Text& path) {
  // Here keep counts the characters kept and stops just after the last separator: C:\RA\DOOR.EXE
  // keeps six, while a bare DOOR.EXE runs down to 0 and gives an empty text.
  std::size_t keep = path.length();
  while (keep > 0 && !IsSeparator(path[keep - 1])) --keep;
  return path.substr(0, keep);
}

bool IsAbsolutePath(const Text& path) {
  if (path.empty()) return false;
  if (IsSeparator(path[0])) return true;
  // The length test comes first, so a one-letter name never has a second character read.
  return path.length() >= 2 && IsLetter(path[0]) && path[1] == ':';
}

Text ExpandPath(DoorCall& door, const Text& path) {
  if (IsAbsolutePath(path)) return path;
  Text full(door.platform.process.CurrentDir());
  full += '/';
  full += path;
  return full;
}
