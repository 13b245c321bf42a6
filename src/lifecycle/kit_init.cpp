// KitInitialise: the state the rest of the kit relies on from the start.
#include "lifecycle/kit_init.h"

#include "control/hot_keys.h"
#include "control/key_input.h"
#include "control/multitasker_support.h"
#include "control/run_command.h"
#include "control/status_line.h"
#include "lifecycle/door.h"
#include "lifecycle/door32_detect.h"
#include "call/dos_paths.h"
#include "display/display_file.h"
#include "util/text_ops.h"

void InstallUpwardCalls(Door& door) {
  UpwardCalls& above = door.state.above;
  above.pollKeys = PollKeys;
  above.getKey = GetKey;
  above.giveTimeSlice = GiveTimeSlice;
  above.getKeyFrom = GetKeyFrom;
  above.doorDelay = DoorDelay;
  above.runCommand = RunCommand;
  above.displayFile = DisplayFile;
}

void KitInitialise(Door& door) {
  DoorState& s = door.state;
  InstallUpwardCalls(door);
  // RunDoor runs DoorExitHandler on every way out; until the output device
  // takes the program's output, messages also reach a headless sysop.
  door.platform.console.SetMessagesToStandardError(true);

  s.programDir = DirectoryOf(Text(door.platform.process.ProgramPath()));
  // The whole directory, not a DOS-length prefix of it: a cut Linux path
  // would name another directory (another node's, say) for the drop files.
  s.startDirPlain = Text(door.platform.process.CurrentDir());
  s.startDir = AddBackslash(s.startDirPlain);

  s.keyHooks.fill(kNoHook);
  s.hotKeysEnabled = true;
  s.inactivityCounting = true;
  InstallDefaultKeyHooks(door);
  s.statusPageHook = ShowStatusPage;
  s.timeFrozen = false;

  s.bbsDetectors[0] = BbsDetector{nullptr, kNoHook, "RA v2.00"};
  RegisterDoor32Detector(door);
  s.swapRunHook = kNoHook;
  s.comPort = 0;
  s.nodeNumber = 1;
}
