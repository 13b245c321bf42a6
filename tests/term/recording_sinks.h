// Test support for the output road: a local screen and a caller's line that
// log every call the road makes on them as one readable line ("write ab",
// "goto 10,5", "attr 0E", "send ab"), and a started door that writes to
// them. Columns and rows in the log count from 1, as the console's do.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "support/started_door.h"
#include "term/door_device.h"
#include "term/screen_control.h"

namespace output_test {

// Control characters and bytes above 7Eh as \xNN, so a log line reads as the
// test wrote it.
inline std::string Readable(std::string_view bytes) {
  std::string text;
  for (unsigned char ch : bytes) {
    if (ch >= 0x20 && ch < 0x7F) {
      text += static_cast<char>(ch);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
      text += escaped;
    }
  }
  return text;
}

class RecordingConsole : public VirtualConsole {
 public:
  void Write(std::string_view bytes) override {
    Record("write " + Readable(bytes));
    VirtualConsole::Write(bytes);
  }
  void SetTextAttr(std::uint8_t attr) override {
    char line[16];
    std::snprintf(line, sizeof line, "attr %02X", attr);
    Record(line);
    VirtualConsole::SetTextAttr(attr);
  }
  void GotoXY(int column, int row) override {
    Record("goto " + std::to_string(column) + "," + std::to_string(row));
    VirtualConsole::GotoXY(column, row);
  }
  void Window(int left, int top, int right, int bottom) override {
    Record("window " + std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," +
           std::to_string(bottom));
    VirtualConsole::Window(left, top, right, bottom);
  }
  void ClrScr() override {
    Record("clear");
    VirtualConsole::ClrScr();
  }
  void ClrEol() override {
    Record("clear to end of line");
    VirtualConsole::ClrEol();
  }
  void InsLine() override {
    Record("insert line");
    VirtualConsole::InsLine();
  }
  void DelLine() override {
    Record("delete line");
    VirtualConsole::DelLine();
  }

  std::vector<std::string> log;

 private:
  void Record(std::string line) { log.push_back(std::move(line)); }
};

class RecordingLink : public VirtualLink {
 public:
  void Send(std::span<const std::uint8_t> bytes) override {
    log.push_back("send " + Readable({reinterpret_cast<const char*>(bytes.data()), bytes.size()}));
    VirtualLink::Send(bytes);
  }

  std::vector<std::string> log;
};

// The recording screen and line, there before the door that writes to them.
struct RecordingSinks {
  RecordingConsole console;
  RecordingLink link;
};

// A started door with its output device in place, the status line off and
// a caller on the line, whose local screen and line are the recording ones.
struct RecordingDoor : RecordingSinks, StartedDoor {
  explicit RecordingDoor(StartedDoorBuilder options) : StartedDoor(options.Console(console).Link(link)) {}
};

}  // namespace output_test
