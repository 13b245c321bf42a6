// Test support for the text-file display: a started door on the virtual
// platform with its four display directories in a temporary directory (the
// language's LANG, the program's PROG, the current NODE1, the BBS's TXT),
// the output device installed and a caller on the line.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "door/door.h"
#include "door/kit_init.h"
#include "platform/virtual_platform.h"
#include "support/temp_dir.h"
#include "term/door_device.h"
#include "term/door_output.h"
#include "term/screen_control.h"
#include "text/display_file.h"
#include "util/pad_trim.h"

namespace display_test {

using namespace std::string_literals;

struct DisplayDoor {
  explicit DisplayDoor(Emulation emulation = Emulation::Ansi) {
    for (const char* sub : {"LANG", "PROG", "NODE1", "TXT", "RA"}) dir.MakeDir(sub);
    DoorState& s = door.state;
    s.started = true;
    InstallUpwardCalls(door);
    s.fossilPort = 0;
    s.startDir = AddBackslash(Text(dir / "NODE1"));
    s.bbsDir = AddBackslash(Text(dir / "RA"));
    s.programDir = Text(dir / "PROG/");
    s.languageRecord.set(languagera::textDir, Text(dir / "LANG"));
    s.bbsConfig.set(config::textFilesDir, Text(dir / "TXT"));
    s.exitInfo.set(exitinfo::statusLine, 10);
    s.exitInfo.set(exitinfo::timeLimit, 60);
    s.exitInfo.set(exitinfo::user::screenLength, 24);
    InstallDoorDevice(door);
    UseEmulation(emulation);
  }

  void UseEmulation(Emulation emulation) {
    door.state.ansiOn = emulation == Emulation::Ansi;
    door.state.avatarOn = emulation == Emulation::Avatar;
  }
  void SetScreenLength(std::uint16_t lines) { door.state.exitInfo.set(exitinfo::user::screenLength, lines); }

  std::uint8_t Show(std::string_view name, std::string_view stopKeys = "", std::uint8_t paging = 0) {
    return DisplayFile(door, Text(name), Text(stopKeys), paging);
  }
  std::string Sent() { return vp.link().TakeSent(); }
  const Screen& screen() { return vp.console().screen(); }
  std::string RowTrimmed(int row) {
    std::string text = screen().RowText(row - 1);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  TempDir dir;
  VirtualPlatform vp{dir / "NODE1"};
  Door door{vp.platform()};
};

class DisplayTest : public ::testing::Test {
 protected:
  DisplayDoor d;
  Door& door = d.door;
  DoorState& state = d.door.state;
};

// Numbered lines "Line 01" to "Line <count>", each ended by CR LF.
inline std::string NumberedLines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += "Line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\r\n";
  return text;
}

}  // namespace display_test
