// The inline-code expander: backquote codes, the control-character codes of
// the BBS's text files, and the collections they open. It owns its
// collecting state, which survives between write statements, so a code may
// arrive split across several; what a complete code asks of the door is
// handed back as an action for the output device to carry out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "util/byte_set.h"
#include "util/text.h"

class DoorTerminal;

// A text being collected up to an end condition; characters beyond the
// limit are ignored until that end arrives.
struct InlineCollect {
  bool open = false;
  Text text;

  void Start() {
    open = true;
    text = Text();
  }
  void Add(char ch, std::size_t limit) {
    if (text.length() < limit) text += ch;
  }
  Text Finish() {
    open = false;
    Text done = text;
    text = Text();
    return done;
  }
};

// The expander's collecting state: everything a code that is still arriving
// needs, kept between characters and write statements so a code may be
// split anywhere.
struct InlineCodeState {
  Text codeBuffer;  // the backquote code so far, starting with its backquote
  bool userCodePending = false;    // 06h seen: a caller field follows
  bool systemCodePending = false;  // 0Bh seen: a system item follows
  InlineCollect fileNameCollect;   // a file to show, ended by "|"
  InlineCollect commandCollect;    // a command line to run, ended by "|"
  InlineCollect colourCollect;     // two hexadecimal digits of an attribute
  InlineCollect textNumberCollect; // three digits of a language text number
  // Set while text typed by someone other than this node's caller or sysop
  // is shown (another node's message): such text may colour and move, but
  // can neither run a command nor show a file.
  bool foreignText = false;
};

// What a complete inline code asks of the door: the expander hands it back
// and the output device carries it out between runs of text.
struct InlineAction {
  enum class Kind : std::uint8_t {
    None,
    BackquoteCode,  // code: the letter (upper case); text: the argument
    CallerField,    // code: the selector after 06h (upper case)
    SystemItem,     // code: the selector after 0Bh (upper case)
    ShowFile,       // text: the file name
    RunCommand,     // text: the command line
    SetColour,      // number: the attribute
    LanguageText,   // number: the text's number
    WaitForEnter,
    RingBell,
    ClearScreen,
    Pause,
  };

  Kind kind = Kind::None;
  char code = 0;
  Text text;
  int number = 0;

  explicit operator bool() const { return kind != Kind::None; }
};

// What acts on the call rather than on what is shown: hanging up, waiting,
// pausing, showing a file, running a command. Another node's message may do
// none of it.
inline bool ActsOnTheCall(const InlineAction& action) {
  using Kind = InlineAction::Kind;
  switch (action.kind) {
    case Kind::WaitForEnter:
    case Kind::Pause:
    case Kind::ShowFile:
    case Kind::RunCommand:
      return true;
    case Kind::SystemItem:
      return action.code == 'X';  // hang up
    default:
      return false;
  }
}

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
