// The terminal's and the control's calls up to show a file, answered by
// DisplayFile on the door that registered them.
#include "display/display_for_lower_layers.h"

#include "display/display_file.h"
#include "display/door_display.h"

namespace {
const Text kCodeFileStopKeys("sS");
constexpr Paging kCodeFilePaging = Paging::ByPage;

DoorDisplay& Of(void* display) { return *static_cast<DoorDisplay*>(display); }

// A file named by an inline code: an outermost display may be stopped and
// pages; inside a running display it follows that display's paging.
void ShowFileFromCode(DoorDisplay& door, const Text& name) {
  if (door.display.displayActive) {
    DisplayFile(door, name, Text(), door.display.displayPaging);
  } else {
    DisplayFile(door, name, kCodeFileStopKeys, kCodeFilePaging);
  }
}

const TerminalFileCalls kDisplayForTerminal{
    .showFileFromCode = [](void* display, const Text& name) { ShowFileFromCode(Of(display), name); },
};
const ControlFileCalls kDisplayForControl{
    .displayFile = [](void* display, const Text& name, const Text& stopKeys, Paging paging) {
      return DisplayFile(Of(display), name, stopKeys, paging);
    },
};
}  // namespace

void RegisterDisplayWithLowerLayers(DoorDisplay& door) {
  door.terminalAbove.Register(kDisplayForTerminal, &door);
  door.controlAbove.Register(kDisplayForControl, &door);
}
