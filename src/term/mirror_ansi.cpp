// The local ANSI mirror: parameters collected digit by digit, the final
// characters in a table of handlers named after what they do. Cursor
// positions count from 1; the cells of the screen are reached from 0.
#include "term/mirror_ansi.h"

#include <algorithm>
#include <string_view>

#include "term/door_terminal.h"
#include "term/screen_control.h"
#include "util/byte_set.h"

namespace {
constexpr char kEsc = '\x1b';
// Searched inline: the runs between two sequences are short, and a call of
// the library's search costs more than the search.
using Escape = ByteSet<kEsc>;
constexpr int kColumns = 80;
// The characters the console handles itself, which the insert mode lets
// through without moving the row.
constexpr std::string_view kConsoleControls = "\x07\x08\x09\x0a\x0d\x1b";

using Handler = void (*)(DoorTerminal&, AnsiMirrorState&);

struct FinalCharacter {
  char ch;
  Handler carryOut;
};

Console& LocalConsole(DoorTerminal& door) { return door.platform.console; }

// Parameter 1 taken as 1 when none was given.
int CountOrOne(AnsiMirrorState& m) {
  if (m.ansiParamIndex == 0) m.ansiParams[1] = 1;
  return m.ansiParams[1];
}

void CursorPosition(DoorTerminal& door, AnsiMirrorState& m) {
  const int row = std::max<int>(1, m.ansiParams[1]);
  const int column = std::max<int>(1, m.ansiParams[2]);
  LocalConsole(door).GotoXY(column, row);
}

void CursorUp(DoorTerminal& door, AnsiMirrorState& m) {
  Console& console = LocalConsole(door);
  const int count = CountOrOne(m);
  if (count < console.WhereY()) console.GotoXY(console.WhereX(), console.WhereY() - count);
}

void CursorDown(DoorTerminal& door, AnsiMirrorState& m) {
  Console& console = LocalConsole(door);
  console.GotoXY(console.WhereX(), console.WhereY() + CountOrOne(m));
}

void CursorRight(DoorTerminal& door, AnsiMirrorState& m) {
  Console& console = LocalConsole(door);
  console.GotoXY(console.WhereX() + CountOrOne(m), console.WhereY());
}

void CursorLeft(DoorTerminal& door, AnsiMirrorState& m) {
  Console& console = LocalConsole(door);
  const int count = CountOrOne(m);
  if (count < console.WhereX()) console.GotoXY(console.WhereX() - count, console.WhereY());
}

void EraseDisplay(DoorTerminal& door, AnsiMirrorState& m) {
  if (m.ansiParams[1] == 2) LocalConsole(door).ClrScr();
}

void EraseLine(DoorTerminal& door, AnsiMirrorState&) { LocalConsole(door).ClrEol(); }

void InsertLines(DoorTerminal& door, AnsiMirrorState& m) {
  for (int i = CountOrOne(m); i > 0; --i) LocalConsole(door).InsLine();
}

void DeleteLines(DoorTerminal& door, AnsiMirrorState& m) {
  for (int i = CountOrOne(m); i > 0; --i) LocalConsole(door).DelLine();
}

// Each parameter's attribute is set on the console as it is reached, as a
// terminal would change colour mid-sequence; the attribute is read back once,
// since what the console holds is what was last set.
void SelectGraphicRendition(DoorTerminal& door, AnsiMirrorState& m) {
  Console& console = LocalConsole(door);
  if (m.ansiParamIndex <= 1) {
    // Most colour sequences carry one parameter: set at once, without the
    // loop over the parameters.
    m.ansiParamIndex = 1;
    const std::uint8_t attr = ApplyAttributeParameter(console.TextAttr(), door.terminal.remoteAttr, m.ansiParams[1]);
    door.terminal.remoteAttr = attr;
    console.SetTextAttr(attr);
    return;
  }
  const int last = std::min<int>(m.ansiParamIndex, AnsiMirrorState::kMaxParams);
  std::uint8_t attr = console.TextAttr();
  for (int i = 1; i <= last; ++i) {
    attr = ApplyAttributeParameter(attr, door.terminal.remoteAttr, m.ansiParams[i]);
    console.SetTextAttr(attr);
  }
  door.terminal.remoteAttr = attr;
}

void SaveCursor(DoorTerminal& door, AnsiMirrorState& m) {
  m.savedColumn = static_cast<std::uint8_t>(LocalConsole(door).WhereX());
  m.savedRow = static_cast<std::uint8_t>(LocalConsole(door).WhereY());
}

void RestoreCursor(DoorTerminal& door, AnsiMirrorState& m) { LocalConsole(door).GotoXY(m.savedColumn, m.savedRow); }

constexpr FinalCharacter kFinals[] = {
    {'H', CursorPosition}, {'f', CursorPosition}, {'A', CursorUp},       {'B', CursorDown},
    {'C', CursorRight},    {'D', CursorLeft},     {'J', EraseDisplay},   {'K', EraseLine},
    {'L', InsertLines},    {'M', DeleteLines},    {'m', SelectGraphicRendition},
    {'s', SaveCursor},     {'u', RestoreCursor},
};

void NoEffect(DoorTerminal&, AnsiMirrorState&) {}

// The handler of every final character, looked up at once; one with no
// effect of its own ends the sequence and nothing else.
constexpr std::array<Handler, 256> kHandlerOf = [] {
  std::array<Handler, 256> handlers{};
  handlers.fill(NoEffect);
  for (const FinalCharacter& final : kFinals) handlers[static_cast<unsigned char>(final.ch)] = final.carryOut;
  return handlers;
}();

// Only parameters up to the index (and the first, which a count of one
// fills in) are ever given a value, so only those need clearing.
void StartParameters(AnsiMirrorState& m) {
  const int used = std::max<int>(m.ansiParamIndex, 1);
  std::fill(m.ansiParams.begin() + 1, m.ansiParams.begin() + 1 + used, 0);
  m.ansiParamIndex = 0;
}

// False when the digit would take the number past 255: the sequence ends.
bool AddDigit(AnsiMirrorState& m, char digit) {
  if (m.ansiParamIndex == 0) m.ansiParamIndex = 1;
  std::uint8_t& value = m.ansiParams[m.ansiParamIndex];
  const int d = digit - '0';
  if (value > 25 || (value == 25 && d >= 6)) return false;
  value = static_cast<std::uint8_t>(value * 10 + d);
  return true;
}

void NextParameter(AnsiMirrorState& m) {
  if (m.ansiParamIndex == 0) m.ansiParamIndex = 1;
  if (m.ansiParamIndex < AnsiMirrorState::kOverflowParam) ++m.ansiParamIndex;
}

// In insert mode a shown character first pushes the rest of the row right;
// the cell in column 80 is lost.
void ShowCharacter(DoorTerminal& door, char ch) {
  Console& console = LocalConsole(door);
  if (kConsoleControls.find(ch) == std::string_view::npos) {
    Screen& screen = console.screen();
    const int row = console.WhereY() - 1;
    for (int column = kColumns - 1; column > console.WhereX() - 1; --column)
      screen.at(column, row) = screen.at(column - 1, row);
  }
  console.Write(std::string_view(&ch, 1));
}

[[gnu::noinline]] void ShowInserted(DoorTerminal& door, std::string_view run) {
  for (char ch : run) ShowCharacter(door, ch);
}

void ShowRun(DoorTerminal& door, std::string_view run) {
  if (run.empty()) return;
  if (!door.terminal.avatarInsert) {
    LocalConsole(door).Write(run);
    return;
  }
  ShowInserted(door, run);
}

void CarryOutFinal(DoorTerminal& door, AnsiMirrorState& m, char ch) {
  kHandlerOf[static_cast<unsigned char>(ch)](door, m);
}

// True while the sequence stays open.
bool Interpret(DoorTerminal& door, AnsiMirrorState& m, char ch) {
  if (ch == '[') {
    StartParameters(m);
    return true;
  }
  if (ch >= '0' && ch <= '9') return AddDigit(m, ch);
  if (ch == ';') {
    NextParameter(m);
    return true;
  }
  CarryOutFinal(door, m, ch);
  return false;
}

// The usual sequence, "[" with its parameters and final character all in
// `text` (which starts after the escape), read in one pass with the numbers
// kept here, then carried out with the parameters as the reading byte by
// byte leaves them. Returns how many bytes it took, or 0 to leave the
// sequence to that reading: one split across writes, one with a number past
// 255 or more parameters than kept here, one with an escape or "[" inside.
std::size_t InterpretWhole(DoorTerminal& door, AnsiMirrorState& m, std::string_view text) {
  constexpr std::size_t kKept = 16;
  if (text.empty() || text[0] != '[') return 0;
  std::array<std::uint8_t, kKept + 1> params{};  // [0] unused, as in the state
  std::size_t index = 0;
  unsigned value = 0;
  for (std::size_t at = 1; at < text.size(); ++at) {
    const char ch = text[at];
    if (ch >= '0' && ch <= '9') {
      if (index == 0) index = 1;
      value = value * 10 + static_cast<unsigned>(ch - '0');
      if (value > 255) return 0;
    } else if (ch == ';') {
      if (index == 0) index = 1;
      params[index] = static_cast<std::uint8_t>(value);
      if (++index > kKept) return 0;
      value = 0;
    } else if (ch == kEsc || ch == '[') {
      return 0;
    } else {
      if (index != 0) params[index] = static_cast<std::uint8_t>(value);
      // All kept places are copied, those past the index as the zeros
      // starting parameters would leave: one fixed-size move instead of a
      // clear and a copy of each sequence's own length.
      if (m.ansiParamIndex > kKept) StartParameters(m);
      std::copy_n(params.begin() + 1, kKept, m.ansiParams.begin() + 1);
      m.ansiParamIndex = static_cast<std::uint8_t>(index);
      CarryOutFinal(door, m, ch);
      return at + 1;
    }
  }
  return 0;
}

// What one parameter does to the attribute: the bits it keeps and the bits
// it then sets. A table rather than a switch, since every colour sequence
// of a display file takes each of its parameters through it.
struct AttributeChange {
  std::uint8_t keep = 0xFF;
  std::uint8_t set = 0x00;
};

constexpr std::array<AttributeChange, 256> kAttributeChanges = [] {
  std::array<AttributeChange, 256> changes{};  // any other parameter: no change
  changes[0] = {0x00, 0x07};                   // all off: light grey on black
  changes[1] = {0xFF, 0x08};                   // bold: high intensity
  changes[2] = changes[22] = {0xF7, 0x00};     // normal intensity
  changes[4] = {0x70, 0x01};                   // underline: blue, blink off
  changes[5] = {0xFF, 0x80};                   // blink
  changes[7] = {0x00, 0x70};                   // reverse: black on light grey
  changes[8] = {0x00, 0x00};                   // concealed: black on black
  changes[24] = {0x70, 0x07};                  // underline off: light grey, blink off
  changes[27] = {0x00, 0x07};                  // reverse off
  for (std::uint8_t colour = 0; colour < 8; ++colour) {
    // Foreground: intensity and blink stay.
    changes[30 + colour] = {0xF8, AnsiColourMap[colour]};
    changes[40 + colour] = {0x8F, static_cast<std::uint8_t>(AnsiColourMap[colour] << 4)};
  }
  return changes;
}();

// Blink off takes the caller's own foreground, so it alone is not in the table.
constexpr std::uint8_t kBlinkOff = 25;
}  // namespace

std::uint8_t ApplyAttributeParameter(std::uint8_t attr, std::uint8_t remoteAttr, std::uint8_t parameter) {
  if (parameter == kBlinkOff) return WithForeground(attr, remoteAttr & 0x0F);
  const AttributeChange change = kAttributeChanges[parameter];
  return static_cast<std::uint8_t>((attr & change.keep) | change.set);
}

// Most texts the road hands over between two AVATAR codes, and many pieces
// of an ANSI file, hold no escape: those are shown straight away, with
// nothing of the interpreter's loop set up around the console's write.
void AnsiMirror::Feed(DoorTerminal& door, std::string_view text) {
  if (state_.ansiEscape) {
    FeedSequences(door, text, 0);
    return;
  }
  const std::size_t escape = Escape::FindIn(text);
  if (escape < text.size()) {
    FeedSequences(door, text, escape);
    return;
  }
  ShowRun(door, text);
}

// `escape`: where the first escape of text is, when no sequence is open.
void AnsiMirror::FeedSequences(DoorTerminal& door, std::string_view text, std::size_t escape) {
  AnsiMirrorState& m = state_;
  for (;;) {
    if (m.ansiEscape) {
      // The open sequence, a byte at a time.
      while (m.ansiEscape) {
        if (text.empty()) return;
        const char ch = text.front();
        text.remove_prefix(1);
        m.ansiEscape = ch == kEsc || Interpret(door, m, ch);
      }
      escape = Escape::FindIn(text);
    }
    ShowRun(door, text.substr(0, escape));
    if (escape == text.size()) return;
    text.remove_prefix(escape + 1);
    if (const std::size_t taken = InterpretWhole(door, m, text)) {
      text.remove_prefix(taken);
      escape = Escape::FindIn(text);
      continue;
    }
    m.ansiEscape = true;
  }
}
