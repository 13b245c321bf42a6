// Finding the caller's USERON.BBS record and writing it back in place.
#include "call/user_on.h"

#include <cstdint>
#include <memory>

#include "call/door_call.h"
#include "call/record_file.h"
#include "util/unwind_to_exit.h"

namespace {
Text UserOnPath(const DoorCall& door) { return door.call.bbsDir + "UserOn.BBS"; }
}  // namespace

void FindUserOnEntry(DoorCall& door) {
  std::unique_ptr<FileHandle> file;
  if (OpenFirstForReading(door, {UserOnPath(door)}, Share::DenyNone, file) != dos_error::kNone) return;

  const Text callerName = door.call.exitInfo.get(exitinfo::user::name);
  UserOnRecord record;
  // A trailing part-record is not a record: the table holds whole records only.
  for (std::int32_t index = 0; ReadBlock(*file, record.bytes()) == UserOnRecord::kSize; ++index) {
    if (record.get(useron::name) != callerName) continue;
    door.call.nodeNumber = record.get(useron::line);
    door.call.userOnIndex = index;
    door.call.userOn = record;
    door.call.userOnFound = true;
  }
}

void RewriteUserOn(DoorCall& door) {
  door.call.userOn.set(useron::name, door.call.exitInfo.get(exitinfo::user::name));
  door.call.userOn.set(useron::handle, door.call.exitInfo.get(exitinfo::user::handle));
  door.call.userOn.set(useron::location, door.call.exitInfo.get(exitinfo::user::location));
  // Without a record of the caller's there is no place of its own to write
  // to, and any other record belongs to another node's caller.
  if (!door.call.userOnFound) return;

  std::unique_ptr<FileHandle> file;
  if (door.platform.files.Open(UserOnPath(door).view(), Access::ReadWrite, Share::DenyNone,
                               Disposition::OpenExisting, file) != dos_error::kNone) {
    return;
  }
  WriteBlockAt(*file, static_cast<std::uint64_t>(door.call.userOnIndex) * UserOnRecord::kSize, door.call.userOn.bytes());
}
