// The inline-code expander: backquote codes, the control-character codes of
// the BBS's text files, and the collections they open. It owns its
// collecting state, which survives between write statements, so a code may
// arrive split across several; what a complete code asks of the door is
// handed back as an action for the output device to carry out.
#pragma once

#include <cstddef>
#include <string_view>

#include "term/inline_action.h"
#include "term/inline_state.h"
#include "util/byte_set.h"
#include "util/text.h"

class DoorTerminal;

// One character's effect: the text to show in its place (the character
// itself, nothing while a code is being collected, or the characters of a
// code that turned out to be invalid), or the action of a code that is
// complete. Never both.
struct InlineStep {
  Text shown;
  InlineAction action;
};

// The bytes that start a code or act at once.
namespace inline_code_byte {
inline constexpr char kBackquote = '`';
inline constexpr char kWaitForEnter = '\x01';
inline constexpr char kCallerField = '\x06';
inline constexpr char kBell = '\x07';
inline constexpr char kSystemItem = '\x0b';
inline constexpr char kClearScreen = '\x0c';
inline constexpr char kPause = '\x17';
inline constexpr char kCommand = '\x18';
inline constexpr char kEndOfFile = '\x1a';
}  // namespace inline_code_byte

class InlineExpander {
 public:
  // While no code is open, every byte but these passes through unchanged.
  using StartsCode = ByteSet<inline_code_byte::kBackquote, inline_code_byte::kWaitForEnter,
                             inline_code_byte::kCallerField, inline_code_byte::kBell, inline_code_byte::kSystemItem,
                             inline_code_byte::kClearScreen, inline_code_byte::kPause, inline_code_byte::kCommand,
                             inline_code_byte::kEndOfFile>;

  // No code is open: the next character is taken on its own. Asked for
  // every step along the output road, so defined here to be inlined.
  bool Idle() const {
    const InlineCodeState& s = state_;
    return s.codeBuffer.empty() && !s.userCodePending && !s.systemCodePending && !s.fileNameCollect.open &&
           !s.commandCollect.open && !s.colourCollect.open && !s.textNumberCollect.open;
  }
  // commandsAllowed: whether the BBS lets texts run commands (18h).
  InlineStep Step(char ch, bool commandsAllowed);

  const InlineCodeState& state() const { return state_; }
  // Another node's message: see ForeignTextScope.
  bool foreignText() const { return state_.foreignText; }
  void SetForeignText(bool on) { state_.foreignText = on; }

 private:
  InlineStep Collect(char ch, bool commandsAllowed);
  InlineStep StepControl(char ch, bool commandsAllowed);
  InlineStep StepSingle(char ch, bool commandsAllowed);

  InlineCodeState state_;
};

// One character through the door's expander with its action carried out at
// once: what to show in place of ch. The result is shown as it stands, not
// expanded again.
Text ExpandCode(DoorTerminal& door, char ch);

// While one lives, what the door writes is another node's message: its codes
// colour, move and clear as any, but none that acts on the call is carried
// out (ActsOnTheCall: hang-up, waits, pauses, files, commands), and a
// command or file name left open before neither takes its characters nor
// ends.
class ForeignTextScope {
 public:
  explicit ForeignTextScope(DoorTerminal& door);
  ~ForeignTextScope();
  ForeignTextScope(const ForeignTextScope&) = delete;
  ForeignTextScope& operator=(const ForeignTextScope&) = delete;

 private:
  DoorTerminal& door_;
  bool outer_;
};
