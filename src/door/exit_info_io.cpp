// Reading and writing EXITINFO.BBS, the caller's record. The file is opened
// deny-write for reading and deny-all for writing so that the BBS or another
// node cannot change it meanwhile; it is never created or truncated, so every
// byte the door does not change, beyond the record's 2363 too, stays as read.
#include <memory>

#include "door/clock_text.h"
#include "door/console_message.h"
#include "door/door.h"
#include "door/drop_files.h"
#include "door/record_file.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

void ReadExitInfo(Door& door) {
  DoorState& s = door.state;
  if (s.bbsKind != BbsKind::RemoteAccess && !s.exitInfoWritten) return;
  std::unique_ptr<FileHandle> file;
  if (OpenFirstForReading(door, {s.exitInfoPath}, Share::DenyWrite, file) != dos_error::kNone) {
    WriteConsoleLine(door, "\xfe Error opening EXITINFO.BBS! (READ)");
    door.platform.process.ReportStartFailure("Error opening EXITINFO.BBS! (READ): " + s.exitInfoPath.str());
    EndDoor(0);
  }
  ReadBlock(*file, s.exitInfo.bytes());
  file.reset();

  if (s.exitInfo.get(exitinfo::timeLimit) == 0) s.exitInfo.set(exitinfo::timeLimit, 1);
  s.ansiOn = (s.exitInfo.get(exitinfo::user::attribute) & 0x08) != 0;
  s.avatarOn = (s.exitInfo.get(exitinfo::user::attribute2) & 0x02) != 0;
  s.exitInfoLoaded = true;
}

void WriteExitInfo(Door& door) {
  DoorState& s = door.state;
  if (!s.exitInfoLoaded) EndDoor(0);
  std::unique_ptr<FileHandle> file;
  if (door.platform.files.Open(s.exitInfoPath.view(), Access::ReadWrite, Share::DenyAll,
                               Disposition::OpenExisting, file) != dos_error::kNone) {
    WriteFinalMessage(door, "Error while opening: " + s.exitInfoPath.str() +
                                " (Write)\r\nPlease check this out and run again.\r\n\a\a\a");
    EndDoor(0);
  }
  s.exitInfo.set(exitinfo::timeOfCreation, TimeText(door.platform.clock, false, false));
  WriteBlockAt(*file, 0, s.exitInfo.bytes());
  file.reset();
  s.exitInfoWritten = true;
}
