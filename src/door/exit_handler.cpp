// The exit handler in its order. Steps whose parts of the kit are not built
// yet (status-line page 10, flushing the output device, closing the language
// file, putting the console's own input and output back) are marked where
// they belong.
#include "door/exit_handler.h"

#include "door/activity_log.h"
#include "door/door.h"
#include "door/drop_files.h"
#include "term/serial_link.h"
#include "util/text_ops.h"

namespace {
Text HexWord(std::uint16_t value) {
  return HexByte(static_cast<std::uint8_t>(value >> 8)) + HexByte(static_cast<std::uint8_t>(value));
}

void WriteRecordBack(Door& door) {
  DoorState& s = door.state;
  if (s.detectorIndex > 0 && s.detectorIndex <= DoorState::kMaxDetectors) {
    Hook exitRoutine = s.bbsDetectors[static_cast<std::size_t>(s.detectorIndex)].exitRoutine;
    if (exitRoutine != kNoHook) exitRoutine(door);
    return;
  }
  WriteExitInfo(door);
}

// Everything between a started door's end and its last step.
void ShutDownCall(Door& door, const DoorEnded& ending) {
  DoorState& s = door.state;
  const std::uint8_t statusPage = s.exitInfo.get(exitinfo::statusLine);
  // Status-line page 10 is shown here, once the status line exists; the page
  // in use when the handler started is what goes back to the BBS.
  s.exitInfo.set(exitinfo::statusLine, statusPage);

  if (ending.exitCode > 0 && ending.isRunTimeError) WriteLogLine(door, RunTimeErrorText(ending));
  if (CarrierPresent(door)) WaitOutputDrained(door);
  if (!s.localMode) DeinitFossil(door);
  WriteRecordBack(door);
  RemoveActivity(door);
}

void ReturnToStartDir(Door& door) {
  Console& console = door.platform.console;
  console.SpeakerOff();
  if (door.state.startDirPlain.empty()) return;  // the kit ended before it knew it
  CheckIo(door.platform.process.ChangeDir(door.state.startDirPlain.view()));
}
}  // namespace

std::string RunTimeErrorText(const DoorEnded& ending) {
  return "Runtime error " + NumberText(ending.exitCode).str() + " at " + HexWord(ending.place.segment).str() +
         ":" + HexWord(ending.place.offset).str() + " within door, back to the BBS.";
}

int DoorExitHandler(Door& door, const DoorEnded& ending) {
  try {
    if (door.state.started) ShutDownCall(door, ending);
    ReturnToStartDir(door);
  } catch (const DoorEnded& inner) {
    return inner.exitCode;
  }
  return ending.exitCode;
}
