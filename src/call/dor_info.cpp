// DORINFO1.DEF: only its line 4, "COM" and the port digit, is used. It lies
// beside EXITINFO.BBS: in the start directory on a multi-line system,
// otherwise in the BBS system directory.
#include <memory>

#include "call/door_call.h"
#include "call/dor_info.h"
#include "call/record_file.h"
#include "call/text_lines.h"
#include "call/user_on.h"

namespace {
constexpr std::size_t kLinesRead = 4;
constexpr std::size_t kLineLength = 80;
constexpr std::size_t kPortDigitPosition = 3;  // "COMn": the fourth character, counting from 0

// The digit after "COM"; anything that is not a digit names no port (0), as
// a local call's COM0 does, rather than a port number made of a letter.
std::uint8_t PortOf(const Text& line) {
  if (line.length() <= kPortDigitPosition) return 0;
  std::uint8_t digit = line[kPortDigitPosition];
  return digit >= '0' && digit <= '9' ? static_cast<std::uint8_t>(digit - '0') : 0;
}

void ReadComPort(DoorCall& door) {
  const Text& dir = door.call.bbsConfig.get(config::multiLine) ? door.call.startDir : door.call.bbsDir;
  std::unique_ptr<FileHandle> file;
  if (OpenFirstForReading(door, {dir + "DORINFO1.DEF"}, Share::Compatibility, file) != dos_error::kNone) {
    return;
  }
  std::vector<Text> lines = ReadTextLines(*file, kLinesRead, kLineLength);
  door.call.comPort = PortOf(lines.size() == kLinesRead ? lines.back() : Text());
}
}  // namespace

void ReadDorInfo(DoorCall& door) {
  ReadComPort(door);
  FindUserOnEntry(door);
}
