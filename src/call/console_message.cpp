// Messages to the local console; a headless console also copies them to
// standard error while KitInitialise has asked it to, so the BBS's log shows
// why the door stopped.
#include "call/console_message.h"

#include "lifecycle/door.h"

void WriteConsole(Door& door, std::string_view bytes) { door.platform.console.Write(bytes); }

void WriteConsoleLine(Door& door, std::string_view bytes) {
  door.platform.console.Write(bytes);
  door.platform.console.Write("\r\n");
}

void WriteFinalMessage(Door& door, std::string_view bytes) {
  door.platform.console.SetMessagesToStandardError(true);
  WriteConsole(door, bytes);
}
