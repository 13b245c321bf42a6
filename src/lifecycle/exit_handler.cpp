// The exit handler in its order.
#include "lifecycle/exit_handler.h"

#include <cstdint>
#include <string>

#include "call/bbs_detection.h"
#include "call/call_start.h"
#include "call/exit_info_changes.h"
#include "control/activity_log.h"
#include "control/status_line.h"
#include "control/time_watch.h"
#include "lifecycle/door.h"
#include "call/exit_info_io.h"
#include "term/caller_line.h"
#include "term/door_device.h"
#include "texts/language.h"
#include "util/text_ops.h"

namespace {
Text HexWord(std::uint16_t value) {
  return HexByte(static_cast<std::uint8_t>(value >> 8)) + HexByte(static_cast<std::uint8_t>(value));
}

// Runs a step before the write-back so that an end it raises (a stop
// request or a lost carrier noticed by a poll inside it) cannot skip the
// write-back. A run-time error there still sets the exit code of an
// otherwise orderly end.
template <typename Step>
void BeforeWriteBack(int& exitCode, Step step) {
  try {
    step();
  } catch (const DoorEnded& inner) {
    if (inner.isRunTimeError && exitCode == 0) exitCode = inner.exitCode;
  }
}

void WriteRecordBack(Door& door) {
  const std::int16_t detector = FindingDetector(door);
  if (detector > 0 && detector <= LifecycleState::kMaxDetectors) {
    DetectorRoutine exitRoutine = door.lifecycle.bbsDetectors[static_cast<std::size_t>(detector)].exitRoutine;
    if (exitRoutine != nullptr) exitRoutine(door);
    return;
  }
  WriteExitInfo(door);
}

// A record that cannot be written back ends the door there (the write-back
// has said why on the console). The exit code stays the one the door had,
// so a run-time error still reaches the BBS as one; an orderly end takes the
// write-back's, which is not 0 when the record did not go back, and the
// BBS's log says which file and why.
bool WroteRecordBack(Door& door, int& exitCode) {
  try {
    WriteRecordBack(door);
    return true;
  } catch (const DoorEnded& stop) {
    if (exitCode == 0) exitCode = stop.exitCode;
    if (stop.exitCode != 0) {
      std::string reason = door.platform.files.LastFailureReason();
      if (reason.empty()) reason = "DOS error " + std::to_string(stop.exitCode);
      WriteLogLine(door, Text("Caller's record NOT written back: " +
                              door.platform.files.Resolve(door.call.exitInfoPath.view()) + ": " + reason));
    }
    return false;
  }
}

// Everything between a started door's end and its last step; false when the
// write-back ended the door, which leaves out the steps after it but still
// removes the activity file: the door is over, and other nodes must not see
// this node in it.
bool ShutDownCall(Door& door, const DoorEnded& ending, int& exitCode) {
  // The record goes back with the page in use when the handler started.
  const std::uint8_t statusPage = door.call.exitInfo.get(exitinfo::statusLine);
  BeforeWriteBack(exitCode, [&] { ShowStatusPageIfInstalled(door, kNoStatusPage); });
  SetStatusPageShown(door, statusPage);

  if (ending.exitCode > 0 && ending.isRunTimeError) WriteLogLine(door, RunTimeErrorText(ending));
  // The device passes every chunk on as it comes, so it holds nothing to flush.
  BeforeWriteBack(exitCode, [&] {
    if (CarrierPresent(door)) WaitOutputDrained(door);
  });
  BeforeWriteBack(exitCode, [&] {
    if (!LocalCall(door)) DeinitFossil(door);
  });
  BeforeWriteBack(exitCode, [&] { CloseLanguage(door); });
  if (!WroteRecordBack(door, exitCode)) {
    RemoveActivity(door);
    return false;
  }
  if (DoorDeviceInstalled(door)) RemoveDoorDevice(door);
  RemoveActivity(door);
  return true;
}

void ReturnToStartDir(Door& door) {
  door.platform.console.SpeakerOff();
  if (door.call.startDirPlain.empty()) return;  // the kit ended before it knew it
  CheckIo(door.platform.process.ChangeDir(door.call.startDirPlain.view()));
}
}  // namespace

std::string RunTimeErrorText(const DoorEnded& ending) {
  return "Runtime error " + NumberText(ending.exitCode).str() + " at " + HexWord(ending.place.segment).str() +
         ":" + HexWord(ending.place.offset).str() + " within door, back to the BBS.";
}

int DoorExitHandler(Door& door, const DoorEnded& ending) {
  int exitCode = ending.exitCode;
  try {
    if (CallStarted(door) && !ShutDownCall(door, ending, exitCode)) return exitCode;
    ReturnToStartDir(door);
  } catch (const DoorEnded& inner) {
    // The last step failed: the handler is over, and it is not run again.
    return inner.exitCode;
  }
  return exitCode;
}
