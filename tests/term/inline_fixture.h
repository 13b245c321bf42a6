// Test support for the inline codes: a started door on the virtual platform
// whose start (NODE1), system (RA) and message base (RA/MSGBASE) directories
// lie in a temporary directory, with the output device installed and a
// caller on the line. Columns and rows count from 1.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "door/door.h"
#include "platform/virtual_platform.h"
#include "support/temp_dir.h"
#include "term/door_device.h"
#include "term/door_output.h"
#include "term/screen_control.h"
#include "util/pad_trim.h"

namespace inline_test {

using namespace std::string_literals;

inline const char* EmulationName(Emulation e) {
  switch (e) {
    case Emulation::Plain:
      return "Plain";
    case Emulation::Ansi:
      return "Ansi";
    case Emulation::Avatar:
      return "Avatar";
  }
  return "?";
}

struct InlineDoor {
  explicit InlineDoor(Emulation emulation = Emulation::Ansi) {
    dir.MakeDir("NODE1");
    dir.MakeDir("RA/MSGBASE");
    DoorState& s = door.state;
    s.started = true;
    s.fossilPort = 0;
    s.startDir = AddBackslash(Text(dir / "NODE1"));
    s.bbsDir = AddBackslash(Text(dir / "RA"));
    s.bbsConfig.set(config::msgBaseDir, Text(dir / "RA/MSGBASE"));
    s.exitInfo.set(exitinfo::statusLine, 10);
    s.exitInfo.set(exitinfo::timeLimit, 60);
    InstallDoorDevice(door);
    UseEmulation(emulation);
  }

  void UseEmulation(Emulation emulation) {
    door.state.ansiOn = emulation == Emulation::Ansi;
    door.state.avatarOn = emulation == Emulation::Avatar;
  }

  // Each text one write statement; what reached the caller from them.
  std::string Write(std::initializer_list<std::string_view> statements) {
    for (std::string_view statement : statements) DoorWrite(door, statement);
    return Sent();
  }
  // The same text written one character per statement.
  std::string WriteByteByByte(std::string_view text) {
    for (char ch : text) DoorWrite(door, std::string_view(&ch, 1));
    return Sent();
  }
  std::string Sent() { return vp.link().TakeSent(); }

  const Screen& screen() { return vp.console().screen(); }
  std::uint8_t textAttr() { return vp.console().TextAttr(); }
  std::string RowTrimmed(int row) {
    std::string text = screen().RowText(row - 1);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::pair<int, int> Cursor() { return {vp.console().WhereX(), vp.console().WhereY()}; }

  TempDir dir;
  VirtualPlatform vp{dir / "NODE1"};
  Door door{vp.platform()};
};

class InlineTest : public ::testing::Test {
 protected:
  InlineDoor d;
  Door& door = d.door;
  DoorState& state = d.door.state;
};

}  // namespace inline_test
