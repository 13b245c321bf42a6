// The DOOR32.SYS detector and its registration in the detector table.
#include "lifecycle/door32_detect.h"

#include <memory>
#include <string>

#include "call/console_message.h"
#include "call/door32_file.h"
#include "call/door32_record.h"
#include "call/record_file.h"
#include "call/text_lines.h"
#include "lifecycle/door.h"
#include "lifecycle/door32_checks.h"
#include "texts/language.h"
#include "util/unwind_to_exit.h"

namespace {
constexpr std::size_t kDetectorNameLength = 16;  // a detector's name holds 16 characters
// Longer lines are cut: no field they go into holds more.
constexpr std::size_t kLongestLine = 80;

// The call's record from the drop file, and the texts such a BBS gives:
// no LANGUAGE.RA comes with it, so the English .RAL file beside the program
// if there is one, else the built-in texts, without warnings that would
// only say so at every call. The whole path: a door's directory under a
// Linux BBS is often deeper than a DOS path could be.
void TakeDoor32Call(Door& door, const Door32Call& call, bool callerOnLine) {
  TakeDoor32Record(door, call, callerOnLine);
  UseQuietDefaultLanguage(door, door.call.programDir + "ENGLISH.RAL");
}
}  // namespace

void RegisterDoor32Detector(Door& door) {
  door.lifecycle.bbsDetectors[kDoor32DetectorEntry] = BbsDetector{DetectDoor32, nullptr, "DOOR32.SYS"};
  door.lifecycle.detectorCount = static_cast<std::int16_t>(kDoor32DetectorEntry);
}

bool DetectDoor32(Door& door) {
  std::unique_ptr<FileHandle> file;
  if (OpenFirstForReading(door, {Door32Path(door)}, Share::DenyWrite, file) != dos_error::kNone) return false;
  const std::vector<Text> lines = ReadTextLines(*file, kDoor32Lines, kLongestLine);
  file.reset();
  const Door32Call call = ParseDoor32(lines);
  // A file without a caller describes no call: the door has nobody to serve.
  if (call.realName.empty() && call.alias.empty()) return false;
  const bool callerOnLine = OfferDropFileLine(door.platform.link, Door32Line(call));
  const std::string problem = Door32CallProblem(call, callerOnLine);
  if (!problem.empty()) {
    // Served as a local call, the caller would sit before a silent door.
    const std::string reason = Door32Path(door).str() + " describes no usable call: " + problem;
    WriteConsoleLine(door, "\xfe " + reason);
    door.platform.process.ReportStartFailure(reason);
    EndDoor(0);
  }
  TakeDoor32Call(door, call, callerOnLine);
  // The BBS that wrote the drop file names itself in the log and the exit's messages.
  if (!call.bbsName.empty()) door.lifecycle.bbsDetectors[kDoor32DetectorEntry].name = call.bbsName.substr(0, kDetectorNameLength);
  // After the call is taken: the log line carries the drop file's node.
  CheckDoor32Call(door, call, lines);
  return true;
}
