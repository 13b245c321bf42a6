// Screen-control operations on both screens. Columns and rows count from 1;
// the local cursor is taken as the caller's cursor.
#include "term/screen_control.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "call/call_start.h"
#include "term/door_terminal.h"
#include "call/text_lines.h"
#include "term/caller_line.h"
#include "term/door_output.h"
#include "term/inline_codes.h"
#include "util/text_ops.h"
#include "util/unwind_to_exit.h"

namespace {
constexpr char kEsc = '\x1b';
constexpr std::uint8_t kBlink = 0x80;
constexpr std::uint8_t kIntensity = 0x08;
constexpr std::uint8_t kCyanOnBlack = 0x03;
constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kRowsWithStatusLine = 23;
constexpr std::uint8_t kNoStatusLine = 10;

Console& LocalConsole(DoorTerminal& door) { return door.platform.console; }

// Sequences are sent only once the door is started and the caller has an
// emulation that has them.
bool SendsSequences(const DoorTerminal& door) {
  return CallStarted(door) && CurrentEmulation(door) != Emulation::Plain;
}

void SendAvatar(DoorTerminal& door, const std::string& bytes) {
  door.terminal.avatarInsert = false;
  SendText(door, Text(bytes));
}

void ChangeAttribute(DoorTerminal& door, std::uint8_t attr) {
  LocalConsole(door).SetTextAttr(attr);
  if (SendsSequences(door)) SendAttribute(door);
}

void SendAvatarAttribute(DoorTerminal& door, std::uint8_t from, std::uint8_t to) {
  std::string bytes;
  const bool onlyBlinkSwitchedOn = (from ^ to) == kBlink && (to & kBlink) != 0;
  if (!onlyBlinkSwitchedOn) bytes = {'\x16', '\x01', static_cast<char>(to & 0x7F)};
  // 16h 01h sets an attribute without blink, so blink is one more code.
  if ((to & kBlink) != 0) bytes += "\x16\x02";
  SendAvatar(door, bytes);
}

std::string Decimal(int value) { return NumberText(value).str(); }

// The caller's cursor can only go down (line ends) and sideways (spaces,
// backspaces); each move is written through the output device, which moves
// the local cursor as well.
void PlainGotoXY(DoorTerminal& door, int column, int row) {
  if (CursorRow(door) < row) {
    std::string lineEnds;
    for (int r = CursorRow(door); r < row; ++r) lineEnds += "\r\n";
    DoorWrite(door, lineEnds);
  }
  const int from = CursorColumn(door);
  if (from < column) DoorWrite(door, std::string(static_cast<std::size_t>(column - from), ' '));
  if (from > column) DoorWrite(door, std::string(static_cast<std::size_t>(from - column), '\b'));
}

Text NodeMessagesPath(DoorTerminal& door) {
  Text dir = door.call.bbsConfig.get(config::semaphoreDir);
  dir = dir.empty() ? door.call.bbsDir : AddBackslash(dir);
  return dir + "NODE" + NumberText(door.call.nodeNumber) + ".RA";
}

// One line of a node message. Another node's caller typed it: it may colour
// and move, never run a command, show a file, hang up or make this caller
// wait. Its 01h, which the BBS's own messages use to wait for Enter, is
// therefore left out without a wait.
void ShowNodeMessageLine(DoorTerminal& door, const Text& line) {
  const ForeignTextScope foreign(door);
  std::string shown(line.view());
  std::erase(shown, '\x01');
  DoorWrite(door, shown);
  DoorWriteLine(door);
}
}  // namespace

Emulation CurrentEmulation(const DoorTerminal& door) {
  if (door.call.avatarOn) return Emulation::Avatar;
  return door.call.ansiOn ? Emulation::Ansi : Emulation::Plain;
}

void SetForeground(DoorTerminal& door, std::uint8_t colour) {
  ChangeAttribute(door, WithForeground(LocalConsole(door).TextAttr(), colour));
}

void SetBackground(DoorTerminal& door, std::uint8_t colour) {
  ChangeAttribute(door, WithBackground(LocalConsole(door).TextAttr(), colour));
}

void SetLowIntensity(DoorTerminal& door) {
  ChangeAttribute(door, static_cast<std::uint8_t>(LocalConsole(door).TextAttr() & ~kIntensity));
}

void SetHighIntensity(DoorTerminal& door) {
  ChangeAttribute(door, static_cast<std::uint8_t>(LocalConsole(door).TextAttr() | kIntensity));
}

Text AnsiAttributeSequence(std::uint8_t from, std::uint8_t to) {
  if (from == to) return {};
  const std::uint8_t changed = from ^ to;
  bool foreground = (changed & 0x07) != 0;
  bool background = (changed & 0x70) != 0;
  bool intensity = (changed & kIntensity) != 0;
  bool blink = (changed & kBlink) != 0;
  const bool hasIntensity = (to & kIntensity) != 0;
  const bool hasBlink = (to & kBlink) != 0;
  const std::uint8_t fg = AnsiColourMap[to & 7];
  const std::uint8_t bg = AnsiColourMap[(to >> 4) & 7];

  std::string params;
  // ANSI switches intensity and blink off only by a reset, after which the
  // terminal is light grey on black with neither.
  if ((intensity && !hasIntensity) || (blink && !hasBlink)) {
    params = "0;";
    foreground = fg != 7;
    background = bg != 0;
    intensity = hasIntensity;
    blink = hasBlink;
  }
  if (intensity && hasIntensity) params += "1;";
  if (blink && hasBlink) params += "5;";
  if (foreground) params += {'3', static_cast<char>('0' + fg), ';'};
  if (background) params += {'4', static_cast<char>('0' + bg), ';'};
  if (!params.empty()) params.pop_back();
  return Text(std::string{kEsc, '['} + params + "m");
}

void StartScreensInAttribute(DoorTerminal& door, std::uint8_t attr) {
  door.platform.console.SetTextAttr(attr);
  door.terminal.remoteAttr = attr;
}

void SendAttribute(DoorTerminal& door) {
  const std::uint8_t attr = LocalConsole(door).TextAttr();
  if (!CallStarted(door) || door.terminal.remoteAttr == attr) return;
  switch (CurrentEmulation(door)) {
    case Emulation::Avatar:
      SendAvatarAttribute(door, door.terminal.remoteAttr, attr);
      break;
    case Emulation::Ansi:
      SendText(door, AnsiAttributeSequence(door.terminal.remoteAttr, attr));
      break;
    case Emulation::Plain:
      return;  // the caller's terminal keeps the attribute it has
  }
  door.terminal.remoteAttr = attr;
}

int usableRows(const DoorTerminal& door) {
  return door.call.exitInfo.get(exitinfo::statusLine) == kNoStatusLine ? kRows : kRowsWithStatusLine;
}

int CursorColumn(const DoorTerminal& door) { return door.platform.console.WhereX(); }
int CursorRow(const DoorTerminal& door) { return door.platform.console.WhereY(); }

Text AnsiCursorSequence(int fromColumn, int fromRow, int column, int row) {
  const std::string csi{kEsc, '['};
  std::string best = csi + Decimal(row) + ";" + Decimal(column) + "H";
  auto consider = [&best](const std::string& candidate) {
    if (candidate.size() < best.size()) best = candidate;
  };
  if (column == 1) consider(csi + Decimal(row) + "H");
  if (row == 1) consider(csi + ";" + Decimal(column) + "H");
  if (column == 1 && row == 1) consider(csi + "H");
  if (column == fromColumn) consider(csi + Decimal(std::abs(row - fromRow)) + (row < fromRow ? "A" : "B"));
  if (row == fromRow) consider(csi + Decimal(std::abs(column - fromColumn)) + (column < fromColumn ? "D" : "C"));
  return Text(best);
}

void GotoXY(DoorTerminal& door, int column, int row) {
  Console& console = LocalConsole(door);
  if (!CallStarted(door)) {
    console.GotoXY(column, row);
    return;
  }
  const bool statusLineOn = door.call.exitInfo.get(exitinfo::statusLine) < kNoStatusLine;
  if (column > kColumns) column = kColumns;
  if (row > (statusLineOn ? kRowsWithStatusLine : kRows)) row = statusLineOn ? kRowsWithStatusLine : kRows;
  const int x = CursorColumn(door);
  const int y = CursorRow(door);
  if (x == column && y == row) return;

  switch (CurrentEmulation(door)) {
    case Emulation::Avatar:
      if (x == column && row == y + 1) {
        SendAvatar(door, "\x16\x04");
      } else if (x == column && row == y - 1) {
        SendAvatar(door, "\x16\x03");
      } else if (y == row && column == x + 1) {
        SendAvatar(door, "\x16\x06");
      } else if (y == row && column == x - 1) {
        SendAvatar(door, "\x16\x05");
      } else {
        SendAvatar(door, std::string{'\x16', '\x08', static_cast<char>(row), static_cast<char>(column)});
      }
      console.GotoXY(column, row);
      break;
    case Emulation::Ansi:
      SendText(door, AnsiCursorSequence(x, y, column, row));
      console.GotoXY(column, row);
      break;
    case Emulation::Plain:
      PlainGotoXY(door, column, row);
      break;
  }
}

void ClearScreen(DoorTerminal& door) {
  Console& console = LocalConsole(door);
  if (!CallStarted(door)) {
    console.ClrScr();
    return;
  }
  DoorWrite(door, "");
  const bool wantsClear = (door.call.exitInfo.get(exitinfo::user::attribute) & exitinfo::user::kClearScreenBit) != 0;
  const Emulation emulation = CurrentEmulation(door);
  if (emulation != Emulation::Plain && wantsClear) {
    // The BBS's own prelude to a clear screen: a colon, rubbed out again.
    DoorWrite(door, ":\b \b");
    console.SetTextAttr(kCyanOnBlack);
    door.terminal.remoteAttr = kCyanOnBlack;
    console.ClrScr();
    if (emulation == Emulation::Ansi) {
      SendText(door, "\x1b[0;36m\x1b[2J\x1b[H");
    } else {
      SendAvatar(door, "\x16\x01\x03\x0c");
    }
  }
  ShowNodeMessages(door);
}

void ShowNodeMessages(DoorTerminal& door) {
  if (!door.call.bbsConfig.get(config::multiLine) || door.terminal.nodeMessagesKept || door.terminal.showingNodeMessages) return;
  const Text path = NodeMessagesPath(door);
  std::unique_ptr<FileHandle> file;
  if (door.platform.files.Open(path.view(), Access::Read, Share::DenyNone, Disposition::OpenExisting, file) != 0)
    return;
  const std::vector<Text> lines = ReadTextLines(*file, static_cast<std::size_t>(-1), Text::kMaxLength);
  file.reset();
  {
    // A message may clear the screen, which would show the file again from
    // inside itself.
    struct Showing {
      bool& flag;
      explicit Showing(bool& f) : flag(f) { flag = true; }
      ~Showing() { flag = false; }
    } showing(door.terminal.showingNodeMessages);
    for (const Text& line : lines) ShowNodeMessageLine(door, line);
  }
  // A file that stays (read-only, or the directory is) would come back on
  // every clear screen; it has been shown once, which is enough.
  if (door.platform.files.Delete(path.view()) != 0) {
    door.terminal.nodeMessagesKept = true;
    return;
  }
  ClearScreen(door);
}

void ClearToEol(DoorTerminal& door) {
  Console& console = LocalConsole(door);
  console.ClrEol();
  if (!CallStarted(door)) return;
  switch (CurrentEmulation(door)) {
    case Emulation::Avatar:
      SendAvatar(door, "\x16\x07");
      break;
    case Emulation::Ansi:
      SendText(door, "\x1b[K");
      break;
    case Emulation::Plain: {
      // Column 80 itself is left alone: a character there would wrap the
      // caller's cursor to the next line.
      const int column = CursorColumn(door);
      if (column < kColumns) DoorWrite(door, std::string(static_cast<std::size_t>(kColumns - column), ' '));
      break;
    }
  }
}

void WriteRepeated(DoorTerminal& door, char ch, std::uint8_t count) {
  if (CurrentEmulation(door) == Emulation::Avatar && count >= 3) {
    DoorWrite(door, std::string{'\x19', ch, static_cast<char>(count)});
    return;
  }
  DoorWrite(door, std::string(count, ch));
}
