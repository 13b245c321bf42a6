// Messages to the local console; a headless console also copies them to
// standard error while KitInitialise has asked it to, so the BBS's log shows
// why the door stopped.
#include "call/console_message.h"

#include "call/door_call.h"

void WriteConsole(DoorCall& door, std::string_view bytes) { door.platform.console.Write(bytes); }

void WriteConsoleLine(DoorCall& door, std::string_view bytes) {
  door.platform.console.Write(bytes);
  door.platform.console.Write("\r\n");
}

void WriteFinalMessage(DoorCall& door, std::string_view bytes) {
  door.platform.console.SetMessagesToStandardError(true);
  WriteConsole(door, bytes);
}
