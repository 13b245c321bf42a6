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
#include "util/text_ops.h"

void KitInitialise(Door& door) {
  // RunDoor runs DoorExitHandler on every way out; until the output device
  // takes the program's output, messages also reach a headless sysop.
  door.platform.console.SetMessagesToStandardError(true);

  door.call.programDir = DirectoryOf(Text(door.platform.process.ProgramPath()));
  // The whole directory, not a DOS-length prefix of it: a cut Linux path
  // would name another directory (another node's, say) for the drop files.
  door.call.startDirPlain = Text(door.platform.process.CurrentDir());
  door.call.startDir = AddBackslash(door.call.startDirPlain);

  door.keys.keyHooks.fill(kNoHook);
  door.keys.hotKeysEnabled = true;
  door.keys.inactivityCounting = true;
  InstallDefaultKeyHooks(door);
  door.watch.statusPageHook = ShowStatusPage;
  door.watch.timeFrozen = false;

  door.lifecycle.bbsDetectors[0] = BbsDetector{nullptr, nullptr, "RA v2.00"};
  RegisterDoor32Detector(door);
  door.programs.swapRunHook = kNoHook;
  door.call.comPort = 0;
  door.call.nodeNumber = 1;
}
