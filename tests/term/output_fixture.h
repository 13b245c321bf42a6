// Test support for the output road: a started door on the virtual platform
// with the output device installed and a caller on a line with carrier; the
// screens a test expects come from ansi_reading.h. Columns and rows given to
// the console count from 1; Screen cells from 0.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "lifecycle/door.h"
#include "support/started_door.h"
#include "term/door_device.h"
#include "term/door_output.h"
#include "term/screen_control.h"

namespace output_test {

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

// One door, started, with its output device in place; the status line off
// (so the whole screen is usable) and plenty of time left.
struct OutputDoor : StartedDoor {
  explicit OutputDoor(Emulation emulation = Emulation::Ansi) : StartedDoor(StartedDoorBuilder().Emulation(emulation)) {}
  explicit OutputDoor(const StartedDoorBuilder& options) : StartedDoor(options) {}

  VirtualConsole& console() { return vp.console(); }
  const Screen& screen() { return vp.console().screen(); }
  std::uint8_t textAttr() { return vp.console().TextAttr(); }
  std::uint8_t remoteAttr() const { return door.terminal.remoteAttr; }
  std::string Row(int row) { return screen().RowText(row - 1); }
  // The row's text without its trailing blanks.
  std::string RowTrimmed(int row) {
    std::string text = Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  std::pair<int, int> Cursor() { return {vp.console().WhereX(), vp.console().WhereY()}; }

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
};

// Writing the text one byte per statement ends exactly as writing it whole:
// what the caller got, the screen, the cursor and both attributes.
inline void ExpectByteAtATimeSameAsWhole(std::string_view text) {
  OutputDoor whole;
  OutputDoor split;
  DoorWrite(whole.door, text);
  for (char ch : text) DoorWrite(split.door, std::string(1, ch));
  EXPECT_EQ(split.Sent(), whole.Sent());
  EXPECT_EQ(split.screen(), whole.screen());
  EXPECT_EQ(split.Cursor(), whole.Cursor());
  EXPECT_EQ(split.textAttr(), whole.textAttr());
  EXPECT_EQ(split.remoteAttr(), whole.remoteAttr());
}

class OutputTest : public ::testing::Test {
 protected:
  OutputTest() : d(Emulation::Ansi) {}
  explicit OutputTest(const StartedDoorBuilder& options) : d(options) {}

  OutputDoor d;
  Door& door = d.door;
};

}  // namespace output_test
