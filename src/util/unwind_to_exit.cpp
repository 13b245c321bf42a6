// Ending the door: exceptions that carry the exit code to RunDoor.
#include "util/unwind_to_exit.h"

#include <string_view>

ErrorPlace ErrorPlace::Of(const std::source_location& where) {
  // FNV-1a of the file's own name (not its directory, which differs between
  // builds), folded to 16 bits.
  std::string_view file = where.file_name();
  if (auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  for (char c : file) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return {static_cast<std::uint16_t>(hash ^ hash >> 16), static_cast<std::uint16_t>(where.line())};
}

void EndDoor(int exitCode) { throw DoorEnded{exitCode, false, {}}; }

void RunTimeError(int errorNumber, std::source_location where) {
  throw DoorEnded{errorNumber, true, ErrorPlace::Of(where)};
}

void CheckIo(int dosError, std::source_location where) {
  if (dosError != 0) RunTimeError(dosError, where);
}
