// What a complete inline code asks of the door: the expander hands it back
// and the output device carries it out between runs of text.
#pragma once

#include <cstdint>

#include "util/text.h"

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
