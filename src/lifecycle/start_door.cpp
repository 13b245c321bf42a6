// StartDoor in its order.
#include "lifecycle/start_door.h"

#include "call/bbs_detection.h"
#include "call/call_start.h"
#include "control/activity_log.h"
#include "control/control_start.h"
#include "control/charset_probe.h"
#include "control/key_input.h"
#include "control/time_watch.h"
#include "lifecycle/detect_bbs.h"
#include "lifecycle/door.h"
#include "call/dos_paths.h"
#include "call/exit_info_io.h"
#include "call/dor_info.h"
#include "call/named_drop_file.h"
#include "term/caller_line.h"
#include "term/door_device.h"
#include "term/screen_control.h"
#include "texts/language.h"
#include "display/language_load.h"
#include "util/unwind_to_exit.h"

namespace {
constexpr std::uint8_t kLightGreyOnBlack = 0x07;

void ResetForStart(Door& door) {
  // Break checking: the console reads Ctrl-C as a key, never as a signal.
  ResetCallRecordForStart(door);
  ResetControlForStart(door);
}

// Without a door directory (an installed binary started without --door-dir)
// the door has neither its display files nor its listing, and may write
// nothing beside its binary: it ends before the call, saying where it looked.
void RequireDoorDirectory(Door& door) {
  if (!door.platform.process.DoorDirectory().empty()) return;
  door.platform.process.ReportStartFailure("No door directory: " + door.call.programDir.str() +
                                           " holds none of the door's files; name the door's directory with --door-dir");
  EndDoor(0);
}

// The one-time part, after the BBS has been found.
void StartCall(Door& door) {
  MarkCallStarted(door);
  StartScreensInAttribute(door, kLightGreyOnBlack);
  door.platform.console.ClrScr();

  if (FoundBbs(door) == BbsKind::RemoteAccess) {
    ReadExitInfo(door);
    ReadDorInfo(door);
  }
  // A headless console serves viewers of this node from now on; when it
  // cannot, the sysop finds why in the log as well as on standard error.
  if (const std::string noViewer = door.platform.console.SetNodeNumber(door.call.nodeNumber); !noViewer.empty())
    WriteLogLine(door, Text("No viewer can attach: " + noViewer));
  // The line is known and open before the language loads: its warnings
  // pause with the watch running, which would take a line not yet open (or
  // a local call not yet known as one) for a lost carrier.
  TakeLocalModeFromRecord(door);
  // A local call on a line that a person watches and that the door cannot
  // serve as the sysop's console would be a dead screen: say so and end.
  if (LocalCall(door)) {
    if (const std::string why = door.platform.link.LocalCall(); !why.empty()) {
      door.platform.process.ReportStartFailure(why);
      EndDoor(0);
    }
  }
  if (!LocalCall(door) && !door.call.exitInfo.get(exitinfo::user::name).empty()) {
    // COM0 or no DORINFO1.DEF gives port 65535, which opens no line.
    SetFossilPort(door, static_cast<std::uint16_t>(door.call.comPort - 1));
    InitFossil(door);
  }
  LoadLanguage(door);
  TakeShellTexts(door);
  InstallDoorDevice(door);
  TimeWatch(door);
  // Pages 11 to 20 draw page 1 to 10 even when it is the one shown.
  ShowStatusPageIfInstalled(door, static_cast<std::uint8_t>(door.call.exitInfo.get(exitinfo::statusLine) + 10));
  InstallDefaultWatchHooks(door);
  WriteActivity(door, "Using a door created with KEMO v3.00");
  TakeEmulationFromRecord(door);
  // The caller's emulation is known now and nothing is drawn yet: the
  // terminal is asked its character set here, and the first screen is in it.
  ProbeCallerCharset(door);
  ClearScreen(door);
}
}  // namespace

void StartDoor(Door& door) {
  UseNamedDropFile(door);
  ResetForStart(door);
  DetectBbs(door);
  // Direct screen writes and snow checking have no meaning for a console
  // drawn on a terminal; the configuration's two switches are not used.
  if (CallStarted(door)) return;
  RequireDoorDirectory(door);
  StartCall(door);
}
