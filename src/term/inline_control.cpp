// Control-character codes and the collections they open. The first open
// collection takes the character, in a fixed order; otherwise the character
// is looked up in the table of single control codes.
#include "term/inline_control.h"

#include "control/key_input.h"
#include "control/run_command.h"
#include "door/door.h"
#include "term/inline_caller_fields.h"
#include "term/inline_language_text.h"
#include "term/inline_system_items.h"
#include "term/screen_area.h"
#include "term/screen_control.h"
#include "term/serial_link.h"
#include "text/display_file.h"
#include "text/language.h"
#include "util/text_ops.h"

namespace {

constexpr char kEnd = '|';
constexpr std::size_t kNameLimit = 80;     // file name and command line
constexpr std::size_t kColourDigits = 2;
constexpr std::size_t kTextNumberDigits = 3;
constexpr std::uint16_t kPauseMs = 1000;
const Text kDisplayStopKeys("sS");
constexpr std::uint8_t kPagingOn = 1;

InlineCodeState& Codes(Door& door) { return door.state.inlineCodes; }

// A file named by an inline code: an outermost display may be stopped and
// pages; inside a running display it follows that display's paging.
void ShowNamedFile(Door& door, const Text& name) {
  if (door.state.displayActive) {
    DisplayFile(door, name, Text(), door.state.displayPaging);
  } else {
    DisplayFile(door, name, kDisplayStopKeys, kPagingOn);
  }
}

// The program gets the whole local screen and the screen comes back as it
// was afterwards; the caller's screen is left alone.
void RunInlineCommand(Door& door, const Text& line) {
  ScreenAreaBlock saved = SaveScreenArea(door, 1, 1, 80, 25);
  door.platform.console.ClrScr();
  RunCommand(door, line);
  RestoreScreenArea(door, std::move(saved));
}

Text TakeFileName(Door& door, char ch) {
  if (ch != kEnd) {
    Codes(door).fileNameCollect.Add(ch, kNameLimit);
    return {};
  }
  ShowNamedFile(door, Codes(door).fileNameCollect.Finish());
  return {};
}

Text TakeCommand(Door& door, char ch) {
  if (ch != kEnd) {
    Codes(door).commandCollect.Add(ch, kNameLimit);
    return {};
  }
  RunInlineCommand(door, Codes(door).commandCollect.Finish());
  return {};
}

// Sets the local colour for every emulation; a caller whose terminal shows
// colours is sent the change.
Text TakeColourDigit(Door& door, char ch) {
  InlineCollect& colour = Codes(door).colourCollect;
  colour.Add(UpCaseChar(ch), kColourDigits);
  if (colour.text.length() < kColourDigits) return {};
  door.platform.console.SetTextAttr(HexToByte(colour.Finish()));
  SendAttribute(door);
  return {};
}

Text TakeTextNumberDigit(Door& door, char ch) {
  InlineCollect& number = Codes(door).textNumberCollect;
  number.Add(UpCaseChar(ch), kTextNumberDigits);
  if (number.text.length() < kTextNumberDigits) return {};
  return ShownLanguageText(door, GetText(door, TextToNumber(number.Finish())));
}

Text WaitForEnter(Door& door) {
  GetKeyFrom(door, "\r");
  return {};
}
Text OpenCallerField(Door& door) {
  Codes(door).userCodePending = true;
  return {};
}
// The bell rings on the caller's side only; the sysop's screen stays silent.
Text RingCallerBell(Door& door) {
  SendByte(door, 0x07);
  return {};
}
Text OpenSystemItem(Door& door) {
  Codes(door).systemCodePending = true;
  return {};
}
Text ClearScreenCode(Door& door) {
  ClearScreen(door);
  return {};
}
Text PauseASecond(Door& door) {
  DoorDelay(door, kPauseMs);
  return {};
}
// Only where the BBS allows callers' texts to run commands, and never from
// another node's message.
Text OpenCommand(Door& door) {
  if (door.state.bbsConfig.get(config::inlineCommandsAllowed) && !Codes(door).foreignText)
    Codes(door).commandCollect.Start();
  return {};
}
Text EndOfFile(Door&) { return {}; }

struct ControlCodeHandler {
  char code;
  Text (*carryOut)(Door&);
};

constexpr ControlCodeHandler kControlCodes[] = {
    {'\x01', WaitForEnter}, {'\x06', OpenCallerField}, {'\x07', RingCallerBell}, {'\x0b', OpenSystemItem},
    {'\x0c', ClearScreenCode}, {'\x17', PauseASecond}, {'\x18', OpenCommand},    {'\x1a', EndOfFile},
};

Text SingleCharacter(Door& door, char ch) {
  for (const ControlCodeHandler& handler : kControlCodes) {
    if (handler.code == ch) return handler.carryOut(door);
  }
  return Text::OfChar(ch);
}

}  // namespace

Text ExpandControlCode(Door& door, char ch) {
  InlineCodeState& codes = Codes(door);
  // Another node's message can neither add to nor end a name or command
  // that this node's own text left open.
  if (!codes.foreignText) {
    if (codes.fileNameCollect.open) return TakeFileName(door, ch);
    if (codes.commandCollect.open) return TakeCommand(door, ch);
  }
  if (codes.colourCollect.open) return TakeColourDigit(door, ch);
  if (codes.textNumberCollect.open) return TakeTextNumberDigit(door, ch);
  if (codes.systemCodePending) {
    codes.systemCodePending = false;
    return SystemItem(door, UpCaseChar(ch));
  }
  if (codes.userCodePending) {
    codes.userCodePending = false;
    return CallerField(door, UpCaseChar(ch));
  }
  return SingleCharacter(door, ch);
}
