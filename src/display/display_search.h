// Finding the display file to show for a name: the forms that suit the
// caller's terminal, in the language's display directory, the program's
// directory, the current directory and the BBS's display directory.
#pragma once

#include <memory>

#include "platform/files/files.h"
#include "util/text.h"

class DoorDisplay;

// What the caller's terminal can show, as the search asks it.
struct DisplayCaller {
  bool rip = false;
  bool avatar = false;
  bool ansi = false;
};
DisplayCaller DisplayCallerOf(const DoorDisplay& door);

// Whether the name is a file name of its own ("\", "/" or "."), opened as it
// stands without any extension added.
bool NamesOwnFile(const Text& name);

// The file to show for `name`, open for reading with writes denied to
// others; nothing when none is found. Names match regardless of letter case.
std::unique_ptr<FileHandle> OpenDisplayFile(DoorDisplay& door, const Text& name);
