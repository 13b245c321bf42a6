// Taking the drop files' place from --drop-file.
#include "call/named_drop_file.h"

#include <string>

#include "call/door_call.h"
#include "call/dos_paths.h"
#include "platform/files/files.h"
#include "util/cp437_case.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

namespace {
[[noreturn]] void EndWith(DoorCall& door, const std::string& reason) {
  door.platform.process.ReportStartFailure(reason);
  EndDoor(0);
}

Text NameOf(const Text& path) { return path.substr(DirectoryOf(path).length()); }
}  // namespace

void UseNamedDropFile(DoorCall& door) {
  const std::optional<std::string> named = door.platform.process.DropFilePath();
  if (!named) return;
  std::string given = *named;
  while (given.size() > 1 && given.back() == '/') given.pop_back();
  // Relative to the directory the BBS started the door in. The kit's paths
  // hold 255 characters, and one cut there would name another place.
  const Text path = ExpandPath(door, Text(given));
  if (given.size() >= Text::kMaxLength || path.length() >= Text::kMaxLength)
    EndWith(door, "--drop-file " + *named + ": the path is too long");
  DirEntry entry;
  if (door.platform.files.FindFirst(path.view(), dos_attr::kAnyEntry, entry) != dos_error::kNone)
    EndWith(door, "--drop-file " + *named + ": no drop file or directory at " + path.str());
  if ((entry.attributes & dos_attr::kDirectory) != 0) {
    door.call.startDir = AddBackslash(path);
    door.call.namedDoor32 = Text();
    return;
  }
  if (UpperText(NameOf(path)) != Text("DOOR32.SYS"))
    EndWith(door, "--drop-file " + *named + ": " + path.str() +
                      " is neither DOOR32.SYS nor the directory of the drop files");
  door.call.startDir = DirectoryOf(path);
  door.call.namedDoor32 = path;
}
