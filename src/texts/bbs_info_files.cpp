// Reading MSGINFO.BBS, USERS.BBS and the group files for the inline codes.
// All are opened for reading with writes denied to others, as the BBS's
// record files are everywhere in the kit.
#include "texts/bbs_info_files.h"

#include <memory>

#include "texts/door_texts.h"
#include "call/record_file.h"
#include "call/record_image.h"
#include "util/pad_trim.h"
#include "util/unwind_to_exit.h"

namespace {

using GroupRecord = RecordImage<kGroupRecordSize>;
// The name's width is not fixed by the files' description: the stored
// length is taken, up to the end of the record.
constexpr StringField kGroupName{2, kGroupRecordSize - 3};

Text MessageBaseFile(DoorTexts& door, const char* name) {
  return AddBackslash(door.call.bbsConfig.get(config::msgBaseDir)) + name;
}

std::unique_ptr<FileHandle> OpenForReading(DoorTexts& door, std::initializer_list<Text> paths) {
  std::unique_ptr<FileHandle> file;
  if (OpenFirstForReading(door, paths, Share::DenyWrite, file) != dos_error::kNone) return nullptr;
  return file;
}

}  // namespace

std::optional<MsgInfoWords> ReadMsgInfo(DoorTexts& door) {
  const auto file = OpenForReading(door, {MessageBaseFile(door, "MsgInfo.Bbs")});
  if (!file) return std::nullopt;
  RecordImage<kMsgInfoRecordSize> record;
  // A file too short for one record cannot give its words: as a typed read
  // past the end would, that is a read error.
  if (ReadBlock(*file, record.bytes()) != kMsgInfoRecordSize) RunTimeError(dos_error::kReadError);
  MsgInfoWords info;
  for (std::size_t i = 0; i < info.words.size(); ++i) info.words[i] = record.get(U16Field{2 * i});
  return info;
}

std::optional<std::uint32_t> CountUserRecords(DoorTexts& door) {
  const auto file = OpenForReading(door, {MessageBaseFile(door, "Users.Bbs")});
  if (!file) return std::nullopt;
  std::uint64_t size = 0;
  CheckIo(file->Size(size));
  return static_cast<std::uint32_t>(size / kUsersRecordSize);
}

Text ReadGroupName(DoorTexts& door, GroupKind kind, std::uint16_t group) {
  const Text name = Text::OfChar(static_cast<char>(kind)) + "GROUPS.RA";
  const auto file = OpenForReading(door, {door.call.startDir + name, door.call.bbsDir + name});
  if (!file || group == 0) return {};
  if (file->Seek(std::uint64_t{group - 1u} * kGroupRecordSize) != dos_error::kNone) return {};
  GroupRecord record;
  std::size_t got = 0;
  if (file->Read(record.bytes(), got) != dos_error::kNone || got != kGroupRecordSize) return {};
  return record.get(kGroupName);
}
