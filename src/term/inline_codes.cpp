// The inline-code expander's state machine: a backquote code, once started,
// takes every character until it ends; otherwise the first open collection
// takes the character, in a fixed order, and else the character is looked up
// in the table of single control codes. Carrying out what a code asks is
// left to the output device (inline_actions).
#include "term/inline_codes.h"

#include <array>

#include "term/door_terminal.h"
#include "term/inline_actions.h"
#include "term/inline_backquote.h"
#include "util/text_ops.h"

namespace {

using Kind = InlineAction::Kind;

constexpr char kEnd = '|';
constexpr std::size_t kNameLimit = 80;  // file name and command line
constexpr std::size_t kColourDigits = 2;
constexpr std::size_t kTextNumberDigits = 3;

using namespace inline_code_byte;

InlineStep Act(Kind kind, char code = 0, Text text = {}, int number = 0) {
  InlineStep step;
  step.action = InlineAction{kind, code, std::move(text), number};
  return step;
}
InlineStep Shown(Text text) { return InlineStep{std::move(text), {}}; }
InlineStep Nothing() { return {}; }

}  // namespace


InlineStep InlineExpander::Step(char ch, bool commandsAllowed) {
  InlineStep step = Collect(ch, commandsAllowed);
  // Another node's message may change what is shown, never act on the call;
  // that holds for codes its own codes write as well (a repeated 0Bh, say).
  if (state_.foreignText && ActsOnTheCall(step.action)) step.action = {};
  return step;
}

InlineStep InlineExpander::Collect(char ch, bool commandsAllowed) {
  Text& buffer = state_.codeBuffer;
  if (!TakesBackquoteCode(buffer, ch)) return StepControl(ch, commandsAllowed);
  BackquoteStep step = StepBackquoteCode(buffer, ch);
  if (step.complete) return Act(Kind::BackquoteCode, step.letter, step.argument);
  return Shown(step.shown);
}

InlineStep InlineExpander::StepControl(char ch, bool commandsAllowed) {
  InlineCodeState& s = state_;
  // Another node's message can neither add to nor end a name or command
  // that this node's own text left open.
  if (!s.foreignText) {
    if (s.fileNameCollect.open) {
      if (ch != kEnd) {
        s.fileNameCollect.Add(ch, kNameLimit);
        return Nothing();
      }
      return Act(Kind::ShowFile, 0, s.fileNameCollect.Finish());
    }
    if (s.commandCollect.open) {
      if (ch != kEnd) {
        s.commandCollect.Add(ch, kNameLimit);
        return Nothing();
      }
      return Act(Kind::RunCommand, 0, s.commandCollect.Finish());
    }
  }
  if (s.colourCollect.open) {
    s.colourCollect.Add(UpCaseChar(ch), kColourDigits);
    if (s.colourCollect.text.length() < kColourDigits) return Nothing();
    return Act(Kind::SetColour, 0, {}, HexToByte(s.colourCollect.Finish()));
  }
  if (s.textNumberCollect.open) {
    s.textNumberCollect.Add(UpCaseChar(ch), kTextNumberDigits);
    if (s.textNumberCollect.text.length() < kTextNumberDigits) return Nothing();
    return Act(Kind::LanguageText, 0, {}, TextToNumber(s.textNumberCollect.Finish()));
  }
  if (s.systemCodePending) {
    s.systemCodePending = false;
    switch (const char selector = UpCaseChar(ch)) {
      case '[':
        s.colourCollect.Start();
        return Nothing();
      case ']':
        s.textNumberCollect.Start();
        return Nothing();
      case '!':
        // Another node's message may not name a file for this node to show.
        if (!s.foreignText) s.fileNameCollect.Start();
        return Nothing();
      default:
        return Act(Kind::SystemItem, selector);
    }
  }
  if (s.userCodePending) {
    s.userCodePending = false;
    return Act(Kind::CallerField, UpCaseChar(ch));
  }
  return StepSingle(ch, commandsAllowed);
}

InlineStep InlineExpander::StepSingle(char ch, bool commandsAllowed) {
  switch (ch) {
    case kWaitForEnter:
      return Act(Kind::WaitForEnter);
    case kCallerField:
      state_.userCodePending = true;
      return Nothing();
    case kBell:
      return Act(Kind::RingBell);
    case kSystemItem:
      state_.systemCodePending = true;
      return Nothing();
    case kClearScreen:
      return Act(Kind::ClearScreen);
    case kPause:
      return Act(Kind::Pause);
    case kCommand:
      // Only where the BBS allows callers' texts to run commands, and never
      // from another node's message.
      if (commandsAllowed && !state_.foreignText) state_.commandCollect.Start();
      return Nothing();
    case kEndOfFile:
      return Nothing();
    default:
      return Shown(Text::OfChar(ch));
  }
}

Text ExpandCode(DoorTerminal& door, char ch) {
  InlineStep step = door.road.expander.Step(ch, door.call.bbsConfig.get(config::inlineCommandsAllowed));
  if (step.action) return CarryOutInlineAction(door, step.action);
  return step.shown;
}

ForeignTextScope::ForeignTextScope(DoorTerminal& door) : door_(door), outer_(door.road.expander.foreignText()) {
  door.road.expander.SetForeignText(true);
}

ForeignTextScope::~ForeignTextScope() { door_.road.expander.SetForeignText(outer_); }
