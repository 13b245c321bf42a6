// The local AVATAR mirror: a table of the AVATAR commands with their lengths
// and the handler that carries each out on the local screen. Cursor
// positions count from 1; the cells of the screen are reached from 0.
#include "term/mirror_avatar.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "term/door_terminal.h"
#include "term/caller_line.h"
#include "term/screen_control.h"
#include "util/text_ops.h"

namespace {
constexpr std::uint8_t kCommand = AvatarMirror::kCommand;
constexpr std::uint8_t kRepeat = AvatarMirror::kRepeat;
constexpr std::uint8_t kPatternRepeat = 0x19;  // after kCommand
constexpr int kColumns = 80;
// A pattern repeat is complete at its length byte + 4, and the sequence is
// collected in a Text of 255: a longer pattern could never complete.
constexpr std::uint8_t kLongestPattern = Text::kMaxLength - 4;

using Handler = void (*)(DoorTerminal&, std::string_view seq);

struct AvatarCommand {
  std::uint8_t code;    // the byte after 16h
  std::uint8_t length;  // of the whole sequence, 16h included
  bool insertOff;       // the command ends the insert mode
  Handler carryOut;
};

Console& LocalConsole(DoorTerminal& door) { return door.platform.console; }
std::uint8_t Byte(const Text& seq, std::size_t pos) { return seq[pos]; }
std::uint8_t Byte(std::string_view seq, std::size_t pos) { return static_cast<std::uint8_t>(seq[pos]); }

void SetBothAttributes(DoorTerminal& door, std::uint8_t attr) {
  LocalConsole(door).SetTextAttr(attr);
  door.terminal.remoteAttr = attr;
}

void MoveCursorBy(DoorTerminal& door, int columns, int rows) {
  Console& console = LocalConsole(door);
  console.GotoXY(console.WhereX() + columns, console.WhereY() + rows);
}

void SetAttribute(DoorTerminal& door, std::string_view seq) { SetBothAttributes(door, Byte(seq, 2) & 0x7F); }
void BlinkOn(DoorTerminal& door, std::string_view) { SetBothAttributes(door, LocalConsole(door).TextAttr() | 0x80); }
void CursorUp(DoorTerminal& door, std::string_view) { MoveCursorBy(door, 0, -1); }
void CursorDown(DoorTerminal& door, std::string_view) { MoveCursorBy(door, 0, 1); }
void CursorLeft(DoorTerminal& door, std::string_view) { MoveCursorBy(door, -1, 0); }
void CursorRight(DoorTerminal& door, std::string_view) { MoveCursorBy(door, 1, 0); }
void ClearToEndOfLine(DoorTerminal& door, std::string_view) { LocalConsole(door).ClrEol(); }
void GotoPosition(DoorTerminal& door, std::string_view seq) { LocalConsole(door).GotoXY(Byte(seq, 3), Byte(seq, 2)); }
void InsertModeOn(DoorTerminal& door, std::string_view) { door.terminal.avatarInsert = true; }

// The console's window cannot be read back; the door's own is always the
// usable rows of the whole width, so that is the one put back.
void ScrollArea(DoorTerminal& door, std::string_view seq, bool up) {
  Console& console = LocalConsole(door);
  const int limitRows = usableRows(door);
  auto atLeastOne = [&seq](std::size_t pos) { return std::max<int>(1, Byte(seq, pos)); };
  const int top = std::min(atLeastOne(3), limitRows);
  const int left = std::min(atLeastOne(4), kColumns);
  const int bottom = std::min(atLeastOne(5), limitRows);
  const int right = std::min(atLeastOne(6), kColumns);
  // More lines than the area holds leave it as blank as its height does, so
  // no more are scrolled: pattern repeats can ask for tens of thousands.
  const int lines = std::min<int>(Byte(seq, 2), std::max(1, bottom - top + 1));
  const int column = console.WhereX();
  const int row = console.WhereY();

  console.Window(left, top, right, bottom);
  if (lines == 0) {
    console.ClrScr();
  } else if (up) {
    console.GotoXY(1, bottom - top + 1);
    console.Write(std::string(static_cast<std::size_t>(lines), '\n'));
  } else {
    console.GotoXY(1, 1);
    for (int i = 0; i < lines; ++i) console.InsLine();
  }
  console.Window(1, 1, kColumns, limitRows);
  console.GotoXY(column, row);
}

void ScrollUp(DoorTerminal& door, std::string_view seq) { ScrollArea(door, seq, true); }
void ScrollDown(DoorTerminal& door, std::string_view seq) { ScrollArea(door, seq, false); }

// Straight into the cells: the cursor stays where it is. Clipped at column
// 80 and at the last usable row.
void Fill(DoorTerminal& door, std::uint8_t ch, std::uint8_t attr, int height, int width) {
  SetBothAttributes(door, attr);
  Console& console = LocalConsole(door);
  Screen& screen = console.screen();
  const int firstColumn = console.WhereX() - 1;
  const int firstRow = console.WhereY() - 1;
  const int endColumn = std::min(firstColumn + width, kColumns);
  const int endRow = std::min(firstRow + height, usableRows(door));
  for (int row = firstRow; row < endRow; ++row)
    for (int column = firstColumn; column < endColumn; ++column) screen.at(column, row) = Cell{ch, attr};
}

void ClearArea(DoorTerminal& door, std::string_view seq) {
  Fill(door, ' ', Byte(seq, 2) & 0x7F, Byte(seq, 3), Byte(seq, 4));
}
void FillArea(DoorTerminal& door, std::string_view seq) {
  Fill(door, Byte(seq, 3), Byte(seq, 2), Byte(seq, 4), Byte(seq, 5));
}

void DeleteCharacter(DoorTerminal& door, std::string_view) {
  Console& console = LocalConsole(door);
  Screen& screen = console.screen();
  const int row = console.WhereY() - 1;
  for (int column = console.WhereX() - 1; column < kColumns - 1; ++column)
    screen.at(column, row) = screen.at(column + 1, row);
  screen.at(kColumns - 1, row) = Cell{' ', door.terminal.remoteAttr};
}

constexpr AvatarCommand kCommands[] = {
    {0x01, 3, true, SetAttribute},     {0x02, 2, true, BlinkOn},       {0x03, 2, true, CursorUp},
    {0x04, 2, true, CursorDown},       {0x05, 2, true, CursorLeft},    {0x06, 2, true, CursorRight},
    {0x07, 2, true, ClearToEndOfLine}, {0x08, 4, true, GotoPosition},  {0x09, 2, false, InsertModeOn},
    {0x0A, 7, true, ScrollUp},         {0x0B, 7, true, ScrollDown},    {0x0C, 5, true, ClearArea},
    {0x0D, 6, true, FillArea},         {0x0E, 2, true, DeleteCharacter},
};

// The command of each byte after 16h, looked up at once: every sequence of
// an AVATAR file is looked up when it is measured and again when it is
// carried out.
constexpr std::array<const AvatarCommand*, 256> kCommandOf = [] {
  std::array<const AvatarCommand*, 256> commands{};
  for (const AvatarCommand& command : kCommands) commands[command.code] = &command;
  return commands;
}();

const AvatarCommand* FindCommand(std::uint8_t code) { return kCommandOf[code]; }

void RepeatCharacter(DoorTerminal& door, std::string_view seq) {
  LocalConsole(door).WriteRepeated(Byte(seq, 1), Byte(seq, 2));
}
}  // namespace

std::size_t AvatarMirror::WholeSequenceAt(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t length = 0;
  if (static_cast<std::uint8_t>(text[0]) == kRepeat) {
    length = 3;
  } else if (static_cast<std::uint8_t>(text[0]) == kCommand && text.size() >= 2) {
    const AvatarCommand* command = FindCommand(static_cast<std::uint8_t>(text[1]));
    if (command != nullptr) length = command->length;
  }
  return length <= text.size() ? length : 0;
}

AvatarMirror::Step AvatarMirror::Finish(Outcome outcome) {
  Step step{outcome, seq_};
  seq_ = Text();
  return step;
}

AvatarMirror::Step AvatarMirror::Take(char ch) {
  seq_ += ch;
  if (Byte(seq_, 0) == kRepeat) return seq_.length() == 3 ? Finish(Outcome::Complete) : Step{};
  return CommandStep();
}

AvatarMirror::Step AvatarMirror::CommandStep() {
  const std::size_t length = seq_.length();
  if (length < 2) return {};
  if (Byte(seq_, 1) == kPatternRepeat) {
    if (length == 3 && Byte(seq_, 2) > kLongestPattern) return Finish(Outcome::NotACommand);
    if (length > 3 && length == Byte(seq_, 2) + 4u) return Finish(Outcome::Complete);
    return {};
  }
  const AvatarCommand* command = FindCommand(Byte(seq_, 1));
  if (command == nullptr) return Finish(Outcome::NotACommand);  // shown as text
  if (length < command->length) return {};
  return Finish(Outcome::Complete);
}

bool IsPatternRepeat(const Text& sequence) {
  return sequence.length() > 3 && Byte(sequence, 0) == kCommand && Byte(sequence, 1) == kPatternRepeat;
}

std::string RepeatedPattern(const Text& sequence) {
  const std::string_view pattern = sequence.view().substr(3, Byte(sequence, 2));
  std::string text;
  const int times = Byte(sequence, sequence.length() - 1);
  text.reserve(pattern.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) text += pattern;
  return text;
}

void CarryOutAvatarSequence(DoorTerminal& door, std::string_view seq) {
  if (Byte(seq, 0) == kRepeat) {
    RepeatCharacter(door, seq);
  } else {
    const AvatarCommand* command = FindCommand(Byte(seq, 1));
    if (command == nullptr) return;
    if (command->insertOff) door.terminal.avatarInsert = false;
    command->carryOut(door, seq);
  }
}
