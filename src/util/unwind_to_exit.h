// Ending the door: one operation for an orderly end with an exit code and one
// for a run-time error; both unwind to the top of the program, where the exit
// handler runs exactly once.
#pragma once

#include <cstdint>
#include <source_location>

// Where a run-time error happened, as two 16-bit numbers. They are derived
// from the source file and line, so the same failing site always shows the
// same place in the log.
struct ErrorPlace {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  static ErrorPlace Of(const std::source_location& where);
};

// Thrown to end the door; caught only by RunDoor.
struct DoorEnded {
  int exitCode = 0;
  bool isRunTimeError = false;
  ErrorPlace place;
};

[[noreturn]] void EndDoor(int exitCode);
[[noreturn]] void RunTimeError(int errorNumber,
                               std::source_location where = std::source_location::current());
// The I/O check after every file operation: a non-zero DOS error number is a
// run-time error at the caller's place.
void CheckIo(int dosError, std::source_location where = std::source_location::current());
