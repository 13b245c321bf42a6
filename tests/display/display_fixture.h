// Test support for the text-file display: a started door on the virtual
// platform with its four display directories in a temporary directory (the
// language's LANG, the program's PROG, the current NODE1, the BBS's TXT),
// the output device installed and a caller on the line.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "lifecycle/door.h"
#include "support/started_door.h"
#include "term/door_device.h"
#include "term/door_output.h"
#include "term/screen_control.h"
#include "display/display_file.h"
#include "util/pad_trim.h"

namespace display_test {

using namespace std::string_literals;

// The display's door: its directories, an ANSI caller (unless a test says)
// with a 24-line screen.
inline StartedDoorBuilder DisplayCall(Emulation emulation = Emulation::Ansi) {
  return StartedDoorBuilder()
      .Emulation(emulation)
      .StartIn("NODE1")
      .BbsDir("RA")
      .ProgramDir("PROG")
      .LanguageTextDir("LANG")
      .TextFilesDir("TXT")
      .ScreenLength(24);
}

struct DisplayDoor : StartedDoor {
  explicit DisplayDoor(Emulation emulation = Emulation::Ansi) : StartedDoor(DisplayCall(emulation)) {}
  explicit DisplayDoor(const StartedDoorBuilder& options) : StartedDoor(options) {}

  std::uint8_t Show(std::string_view name, std::string_view stopKeys = "", Paging paging = Paging::None) {
    return DisplayFile(door, Text(name), Text(stopKeys), paging);
  }
  const Screen& screen() { return vp.console().screen(); }
  std::string RowTrimmed(int row) {
    std::string text = screen().RowText(row - 1);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
};

class DisplayTest : public ::testing::Test {
 protected:
  DisplayDoor d;
  Door& door = d.door;
};

// The same for a caller whose screen is `lines` lines long, where a few
// lines of a file fill it.
template <std::uint16_t lines>
class ScreenOfLinesTest : public ::testing::Test {
 protected:
  DisplayDoor d{DisplayCall().ScreenLength(lines)};
  Door& door = d.door;
};
using ThreeLineScreenTest = ScreenOfLinesTest<3>;
using FourLineScreenTest = ScreenOfLinesTest<4>;

// Numbered lines "Line 01" to "Line <count>", each ended by CR LF.
inline std::string NumberedLines(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += "Line " + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\r\n";
  return text;
}

}  // namespace display_test
