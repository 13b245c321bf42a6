// Backquote codes: the collector and one handler per code letter, found
// through a table. Columns and rows count from 1.
#include "term/inline_backquote.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "term/door_terminal.h"
#include "term/screen_control.h"
#include "util/text_ops.h"

namespace {

constexpr std::string_view kCodeLetters = "ABCDEFGHLSXY";
constexpr std::string_view kArgumentChars = "+,-0123456789:";

bool IsCodeLetter(char upper) { return kCodeLetters.find(upper) != std::string_view::npos; }
bool IsArgumentChar(char upper) { return kArgumentChars.find(upper) != std::string_view::npos; }
bool IsCodeChar(char upper) { return upper == '`' || IsCodeLetter(upper) || IsArgumentChar(upper); }

// Arguments reach byte parameters modulo 256, as a byte would take them.
std::uint8_t Byte(std::int32_t n) { return static_cast<std::uint8_t>(n); }
std::int32_t Number(const Text& argument) { return TextToNumber(argument); }
bool IsRelative(const Text& argument) { return !argument.empty() && (argument[0] == '+' || argument[0] == '-'); }

// The position a relative argument moves to from `from`, never left of or
// above the first column or row; an absolute one is taken as it is.
int Position(const Text& argument, int from) {
  if (!IsRelative(argument)) return Byte(Number(argument));
  return Byte(std::max(1, from + Number(argument)));
}

// "a,b": the texts before and after the first comma; false without a comma,
// where the code has no numbers to act on and is ignored.
bool SplitPair(const Text& argument, Text& first, Text& second) {
  const std::size_t comma = argument.find(',');
  if (comma == Text::npos) return false;
  first = argument.substr(0, comma);
  second = argument.substr(comma + 1);
  return true;
}

void AttributeCode(DoorTerminal& door, const Text& argument) {
  // A plain caller's terminal has no colours, and the local screen keeps
  // step with what the caller sees.
  if (CurrentEmulation(door) == Emulation::Plain) return;
  door.platform.console.SetTextAttr(Byte(Number(argument)));
  SendAttribute(door);
}

void BackgroundCode(DoorTerminal& door, const Text& argument) { SetBackground(door, Byte(Number(argument))); }
void ForegroundCode(DoorTerminal& door, const Text& argument) { SetForeground(door, Byte(Number(argument))); }

void ColumnCode(DoorTerminal& door, const Text& argument) {
  GotoXY(door, Position(argument, CursorColumn(door)), CursorRow(door));
}

void RowCode(DoorTerminal& door, const Text& argument) {
  GotoXY(door, CursorColumn(door), Position(argument, CursorRow(door)));
}

void GotoCode(DoorTerminal& door, const Text& argument) {
  Text column, row;
  if (!SplitPair(argument, column, row)) return;
  const int x = Position(column, CursorColumn(door));
  const int y = Position(row, CursorRow(door));
  GotoXY(door, x, y);
}

void RepeatCode(DoorTerminal& door, const Text& argument) {
  Text ch, count;
  if (!SplitPair(argument, ch, count)) return;
  WriteRepeated(door, static_cast<char>(Byte(Number(ch))), Byte(Number(count)));
}

// The output device centres a write statement that starts with this code.
void CentreCode(DoorTerminal&, const Text&) {}
void ClearToEolCode(DoorTerminal& door, const Text&) { ClearToEol(door); }
void HighIntensityCode(DoorTerminal& door, const Text&) { SetHighIntensity(door); }
void LowIntensityCode(DoorTerminal& door, const Text&) { SetLowIntensity(door); }
void ClearScreenCode(DoorTerminal& door, const Text&) { ClearScreen(door); }

struct CodeHandler {
  char letter;
  void (*carryOut)(DoorTerminal&, const Text& argument);
};

constexpr CodeHandler kHandlers[] = {
    {'A', AttributeCode},
    {'B', BackgroundCode},
    {'C', CentreCode},
    {'D', RepeatCode},
    {'E', ClearToEolCode},
    {'F', ForegroundCode},
    {'G', GotoCode},
    {'H', HighIntensityCode},
    {'L', LowIntensityCode},
    {'S', ClearScreenCode},
    {'X', ColumnCode},
    {'Y', RowCode},
};

// What an invalid code shows: its characters as typed, except that two
// backquotes stand for one.
Text Rejected(Text& buffer) {
  Text shown = buffer == Text("``") ? Text("`") : buffer;
  buffer = Text();
  return shown;
}

}  // namespace

BackquoteStep StepBackquoteCode(Text& buffer, char ch) {
  BackquoteStep step;
  const char upper = UpCaseChar(ch);
  if (!IsCodeChar(upper)) {
    step.shown = buffer + Text::OfChar(ch);
    buffer = Text();
    return step;
  }
  if (buffer.length() < kBackquoteCodeLimit) buffer += ch;

  // Checked on what the buffer holds, so past the limit the last character
  // kept is tested again rather than the one that was lost.
  const char last = UpCaseChar(static_cast<char>(buffer[buffer.length() - 1]));
  const bool valid = buffer.length() == 2 ? IsCodeLetter(last) : buffer.length() < 2 || IsArgumentChar(last);
  if (!valid) {
    step.shown = Rejected(buffer);
    return step;
  }
  if (ch != ':') return step;

  step.complete = true;
  step.letter = UpCaseChar(static_cast<char>(buffer[1]));
  step.argument = buffer.substr(2, buffer.length() - 3);
  buffer = Text();
  return step;
}

void CarryOutBackquoteCode(DoorTerminal& door, char letter, const Text& argument) {
  for (const CodeHandler& handler : kHandlers) {
    if (handler.letter == letter) {
      handler.carryOut(door, argument);
      return;
    }
  }
}

namespace {
// Walks the text through a collector of its own, so an open code of the
// output road is not disturbed; onComplete sees each complete code.
template <typename OnComplete>
Text WalkBackquoteCodes(const Text& text, OnComplete onComplete) {
  Text buffer;
  Text shown;
  for (std::size_t i = 0; i < text.length(); ++i) {
    const char ch = static_cast<char>(text[i]);
    if (!TakesBackquoteCode(buffer, ch)) {
      shown += ch;
      continue;
    }
    BackquoteStep step = StepBackquoteCode(buffer, ch);
    if (step.complete) onComplete(step);
    shown += step.shown;
  }
  return shown + buffer;
}
}  // namespace

Text ApplyBackquoteCodes(DoorTerminal& door, const Text& text) {
  return WalkBackquoteCodes(
      text, [&door](const BackquoteStep& step) { CarryOutBackquoteCode(door, step.letter, step.argument); });
}

Text StripBackquoteCodes(const Text& text) {
  return WalkBackquoteCodes(text, [](const BackquoteStep&) {});
}
