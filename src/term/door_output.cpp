// Write statements: through the door output device once it is installed,
// to the local console before.
#include "term/door_output.h"

#include <string>

#include "term/door_terminal.h"
#include "term/door_device.h"

void DoorWrite(DoorTerminal& door, std::string_view text) {
  if (!DoorDeviceInstalled(door)) {
    door.platform.console.Write(text);
    return;
  }
  WriteStatement(door, text);
}

void DoorWriteLine(DoorTerminal& door, std::string_view text) {
  std::string line(text);
  line += "\r\n";
  DoorWrite(door, line);
}
