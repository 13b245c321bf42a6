// Reading and writing EXITINFO.BBS, the caller's record. The file is opened
// deny-write for reading and deny-all for writing so that the BBS or another
// node cannot change it meanwhile; it is never created or truncated, so every
// byte the door does not change, beyond the record's 2363 too, stays as read.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "call/clock_text.h"
#include "call/console_message.h"
#include "call/door_call.h"
#include "call/exit_info_io.h"
#include "call/record_file.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

namespace {
bool DescribesNoCall(std::span<const std::uint8_t> read) {
  return std::all_of(read.begin(), read.end(), [](std::uint8_t byte) { return byte == 0; });
}
}  // namespace

void ReadExitInfo(DoorCall& door) {
  if (door.call.bbsKind != BbsKind::RemoteAccess && !door.call.exitInfoWritten) return;
  std::unique_ptr<FileHandle> file;
  if (OpenFirstForReading(door, {door.call.exitInfoPath}, Share::DenyWrite, file) != dos_error::kNone) {
    WriteConsoleLine(door, "\xfe Error opening EXITINFO.BBS! (READ)");
    door.platform.process.ReportStartFailure("Error opening EXITINFO.BBS! (READ): " + door.call.exitInfoPath.str());
    EndDoor(0);
  }
  const std::size_t got = ReadBlock(*file, door.call.exitInfo.bytes());
  file.reset();
  // A BBS that failed to write the record (a full disk, a crash) leaves it
  // empty or zeroed: read as it stands, that would be a local caller with no
  // name on a silent minute. It describes no call.
  if (!door.call.exitInfoLoaded && DescribesNoCall(door.call.exitInfo.bytes().first(got))) {
    const char* what = got == 0 ? "empty" : "all zeros";
    WriteConsoleLine(door, std::string("\xfe EXITINFO.BBS is ") + what + ": no call to serve");
    door.platform.process.ReportStartFailure("EXITINFO.BBS is " + std::string(what) +
                                             ", which describes no call: " + door.call.exitInfoPath.str());
    EndDoor(0);
  }

  if (door.call.exitInfo.get(exitinfo::timeLimit) == 0) door.call.exitInfo.set(exitinfo::timeLimit, 1);
  door.call.ansiOn = (door.call.exitInfo.get(exitinfo::user::attribute) & 0x08) != 0;
  door.call.avatarOn = (door.call.exitInfo.get(exitinfo::user::attribute2) & 0x02) != 0;
  door.call.exitInfoLoaded = true;
}

void WriteExitInfo(DoorCall& door) {
  if (!door.call.exitInfoLoaded) EndDoor(0);
  std::unique_ptr<FileHandle> file;
  const int error = door.platform.files.Open(door.call.exitInfoPath.view(), Access::ReadWrite, Share::DenyAll,
                                             Disposition::OpenExisting, file);
  if (error != dos_error::kNone) {
    WriteFinalMessage(door, "Error while opening: " + door.call.exitInfoPath.str() +
                                " (Write)\r\nPlease check this out and run again.\r\n\a\a\a");
    // The BBS must not take the record for written back: the open's error
    // is the exit code, as a run-time error's number would be.
    EndDoor(error);
  }
  door.call.exitInfo.set(exitinfo::timeOfCreation, TimeText(door.platform.clock, false, false));
  WriteBlockAt(*file, 0, door.call.exitInfo.bytes());
  file.reset();
  door.call.exitInfoWritten = true;
}
