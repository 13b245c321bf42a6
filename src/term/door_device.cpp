// The door output device: chunks of write statements along the output road
// (the local mirrors and the inline codes) to the caller and the local
// screen, a run at a time; the line input; the stop keys. Columns count
// from 1.
#include "term/door_device.h"

#include <array>
#include <string>

#include "call/call_start.h"
#include "term/key_codes.h"
#include "term/door_terminal.h"
#include "term/caller_line.h"
#include "term/door_output.h"
#include "term/inline_codes.h"
#include "term/output_road.h"
#include "term/screen_control.h"
#include "util/text_ops.h"

namespace {
constexpr char kUserInfoCode = '\x06';
constexpr char kSystemInfoCode = '\x0b';
constexpr int kColumns = 80;
// The characters that may follow a backquote as part of one inline code.
constexpr std::string_view kBackquoteCodeChars = "+,-0123456789ABCDEFGHLSXY";

bool OutputStopped(const TerminalState& s) { return !s.stopKeys.empty() && s.stopKeys[0] == 0; }

bool RequestsCentring(std::string_view chunk) {
  return chunk.size() >= 3 && chunk[0] == '`' && UpCaseChar(chunk[1]) == 'C' && chunk[2] == ':';
}

void RemoveBackquoteCodes(Text& text) {
  for (std::size_t at = text.find('`'); at != Text::npos; at = text.find('`')) {
    text.erase(at, 1);
    while (at < text.length() && kBackquoteCodeChars.find(UpCaseChar(static_cast<char>(text[at]))) !=
                                     std::string_view::npos)
      text.erase(at, 1);
    if (at < text.length() && text[at] == ':') text.erase(at, 1);
  }
}

// Each code and the character after it give way to their expansion, put at
// the front (only the length is wanted). The search goes on behind what was
// already done, so an expansion that holds the code again cannot loop.
void ExpandInformationCodes(DoorTerminal& door, Text& text, char code) {
  std::size_t from = 0;
  for (std::size_t at = text.find(code, from); at != Text::npos; at = text.find(code, from)) {
    Text expansion = ExpandCode(door, code);
    if (at + 1 < text.length()) expansion += ExpandCode(door, static_cast<char>(text[at + 1]));
    text.erase(at, 2);
    text.insert(0, expansion);
    from = at + expansion.length();
  }
}

// The visible length of the line the chunk starts: inline codes taken out or
// replaced by what they show, cut at the first line feed and then at the
// first carriage return.
std::size_t VisibleLength(DoorTerminal& door, std::string_view chunk) {
  Text text(chunk);
  RemoveBackquoteCodes(text);
  // Measuring must not leave a collection open: a code such as 0Bh "!" would
  // otherwise start collecting here and take the line's own text when the
  // chunk is written.
  const InlineExpander collecting = door.road.expander;
  ExpandInformationCodes(door, text, kUserInfoCode);
  ExpandInformationCodes(door, text, kSystemInfoCode);
  door.road.expander = collecting;
  text.truncate(text.find('\n'));
  text.truncate(text.find('\r'));
  return text.length();
}

void CentreLine(DoorTerminal& door, std::string_view chunk) {
  const auto length = static_cast<int>(VisibleLength(door, chunk));
  const int column = length <= kColumns ? 41 - length / 2 : 1;
  GotoXY(door, column, CursorRow(door));
}

// Takes the waiting key. A stop key is put back at the front of the buffer it
// came from, so the program reads which key stopped the output; any other key
// (an extended one whole) is dropped.
bool TakeStopKey(DoorTerminal& door) {
  const std::uint8_t key = door.terminalAbove.GetKey();
  if (key == 0) {
    door.terminalAbove.GetKey();
    return false;
  }
  if (!door.terminal.stopKeys.contains(static_cast<char>(key))) return false;
  door.terminalAbove.PutKeyBack(key);
  return true;
}

// What the key taken with a character did.
enum class KeyDuring { NoneWaiting, Dropped, Stopped };

// The keys waiting while a chunk goes out are taken as if they came one with
// each character. A stop key stops the output from the character after the
// one it came with.
KeyDuring TakeKeyWithCharacter(DoorTerminal& door) {
  if (door.terminal.stopKeys.empty() || !door.terminalAbove.PollKeys()) return KeyDuring::NoneWaiting;
  if (!TakeStopKey(door)) return KeyDuring::Dropped;
  door.terminal.stopKeys.insert(0, Text::OfChar('\0'));
  return KeyDuring::Stopped;
}
}  // namespace

void InstallDoorDevice(DoorTerminal& door) {
  door.terminal.doorDeviceInstalled = true;
  door.platform.console.SetMessagesToStandardError(false);
}

void RemoveDoorDevice(DoorTerminal& door) {
  door.terminal.doorDeviceInstalled = false;
  // As before the device was installed: a headless console's messages reach
  // standard error again.
  door.platform.console.SetMessagesToStandardError(true);
}

bool DoorDeviceInstalled(const DoorTerminal& door) { return door.terminal.doorDeviceInstalled; }

void WriteStatement(DoorTerminal& door, std::string_view text) {
  bool first = true;
  do {
    const std::string_view chunk = text.substr(0, kDeviceBufferSize);
    text.remove_prefix(chunk.size());
    WriteChunk(door, chunk, first);
    door.terminalAbove.PollKeys();
    first = false;
  } while (!text.empty());
}

void WriteChunk(DoorTerminal& door, std::string_view chunk, bool firstOfStatement) {
  // Whatever is written while this chunk is processed is a statement of its
  // own; the copy keeps this chunk as it was.
  std::array<char, kDeviceBufferSize> buffer;  // only the copied part is read
  const std::size_t n = chunk.copy(buffer.data(), buffer.size());
  const std::string_view copy(buffer.data(), n);
  // A chunk written while another was on the road (a pattern repeat's)
  // follows what that one gathered.
  SendGathered(door);

  if (firstOfStatement && RequestsCentring(copy)) CentreLine(door, copy);
  // While keys wait, each character goes along the road on its own after
  // the key that came with it, so what a code writes meanwhile (a nested
  // statement, which takes keys of its own) sees the keys in the order one
  // character at a time would. Once none waits, the rest goes in runs.
  std::string_view rest = copy;
  bool keysWaiting = true;
  while (!rest.empty()) {
    // Output stopped by a stop key, this chunk's or one a nested write saw.
    if (OutputStopped(door.terminal)) break;
    std::string_view piece = rest;
    if (keysWaiting) {
      const KeyDuring key = TakeKeyWithCharacter(door);
      keysWaiting = key != KeyDuring::NoneWaiting;
      if (keysWaiting) piece = rest.substr(0, 1);
      // The character the stop key came with is still shown.
      if (key == KeyDuring::Stopped) {
        TakeAlongRoad(door, piece);
        break;
      }
    }
    while (!piece.empty() && !OutputStopped(door.terminal)) {
      const std::size_t taken = TakeAlongRoad(door, piece);
      piece.remove_prefix(taken);
      rest.remove_prefix(taken);
    }
  }
  // The chunk's bytes for the caller, in one send.
  SendGathered(door);
}

Text ReadCallerLine(DoorTerminal& door) {
  Text line;
  for (;;) {
    std::uint8_t key = door.terminalAbove.GetKey();
    if (key == 0) {
      // Most terminals send DEL for Backspace, which the key table makes the
      // Del key; with no cursor to delete under, it rubs out too. Other
      // extended keys are ignored with their code.
      if (door.terminalAbove.GetKey() != keycode::kDel) continue;
      key = '\b';
    }
    if (key == '\r') {
      DoorWriteLine(door);
      return line;
    } else if (key == '\b') {
      if (line.empty()) continue;
      line.truncate(line.length() - 1);
      DoorWrite(door, "\b \b");
    } else if (key >= 0x20 && line.length() < kMaxCallerLine) {
      // Doubled, a backquote shows as itself instead of starting an inline code.
      DoorWrite(door, key == '`' ? "``" : std::string(1, static_cast<char>(key)));
      line += static_cast<char>(key);
    }
  }
}

void SetStopKeys(DoorTerminal& door, const Text& keys) {
  door.terminal.stopKeys = keys;
  if (!LocalCall(door)) WaitOutputDrained(door);
}

const Text& StopKeys(const DoorTerminal& door) { return door.terminal.stopKeys; }

StopKeysSetAside::StopKeysSetAside(DoorTerminal& door) : door_(door), saved_(door.terminal.stopKeys) {
  door_.terminal.stopKeys = Text();
}

StopKeysSetAside::~StopKeysSetAside() { door_.terminal.stopKeys = saved_; }

bool StopKeyPressed(DoorTerminal& door) {
  if (door.terminal.stopKeys.empty()) return door.terminalAbove.PollKeys();
  if (OutputStopped(door.terminal)) return true;
  return door.terminalAbove.PollKeys() && TakeStopKey(door);
}

std::uint8_t WaitForStopKey(DoorTerminal& door) {
  while (!StopKeyPressed(door)) door.terminalAbove.GiveTimeSlice();
  const std::uint8_t key = door.terminalAbove.GetKey();
  // The caller's screen stops at once rather than after what is still queued.
  if (!LocalCall(door)) PurgeOutput(door);
  door.terminal.stopKeys = Text();
  return key;
}
