// The actions of complete inline codes, one handler each, found through a
// table by the action's kind.
#include "term/inline_actions.h"

#include "term/door_terminal.h"
#include "term/caller_line.h"
#include "term/inline_backquote.h"
#include "term/inline_texts.h"
#include "term/screen_area.h"
#include "term/screen_control.h"
#include "texts/language.h"

namespace {

using Kind = InlineAction::Kind;

constexpr std::uint16_t kPauseMs = 1000;
// A file named by an inline code.
Text ShowNamedFile(DoorTerminal& door, const InlineAction& action) {
  door.terminalAbove.ShowFileFromCode(action.text);
  return {};
}

// The program gets the whole local screen and the screen comes back as it
// was afterwards; the caller's screen is left alone.
Text RunInlineCommand(DoorTerminal& door, const InlineAction& action) {
  ScreenAreaBlock saved = SaveScreenArea(door, 1, 1, 80, 25);
  door.platform.console.ClrScr();
  door.terminalAbove.RunCommand(action.text);
  RestoreScreenArea(door, std::move(saved));
  return {};
}

// Sets the local colour for every emulation; a caller whose terminal shows
// colours is sent the change.
Text SetColour(DoorTerminal& door, const InlineAction& action) {
  door.platform.console.SetTextAttr(static_cast<std::uint8_t>(action.number));
  SendAttribute(door);
  return {};
}

Text LanguageText(DoorTerminal& door, const InlineAction& action) {
  return ShownLanguageText(door, GetText(door, action.number));
}

Text Backquote(DoorTerminal& door, const InlineAction& action) {
  CarryOutBackquoteCode(door, action.code, action.text);
  return {};
}
Text Field(DoorTerminal& door, const InlineAction& action) { return CallerField(door, action.code); }
Text Item(DoorTerminal& door, const InlineAction& action) { return SystemItem(door, action.code); }

Text WaitForEnter(DoorTerminal& door, const InlineAction&) {
  door.terminalAbove.GetKeyFrom("\r");
  return {};
}
// The bell rings on the caller's side only; the sysop's screen stays silent.
Text RingCallerBell(DoorTerminal& door, const InlineAction&) {
  SendByte(door, 0x07);
  return {};
}
Text ClearScreenCode(DoorTerminal& door, const InlineAction&) {
  ClearScreen(door);
  return {};
}
Text PauseASecond(DoorTerminal& door, const InlineAction&) {
  door.terminalAbove.Delay(kPauseMs);
  return {};
}

struct ActionHandler {
  Kind kind;
  Text (*carryOut)(DoorTerminal&, const InlineAction&);
};

constexpr ActionHandler kHandlers[] = {
    {Kind::BackquoteCode, Backquote},    {Kind::CallerField, Field},        {Kind::SystemItem, Item},
    {Kind::ShowFile, ShowNamedFile},     {Kind::RunCommand, RunInlineCommand}, {Kind::SetColour, SetColour},
    {Kind::LanguageText, LanguageText},  {Kind::WaitForEnter, WaitForEnter}, {Kind::RingBell, RingCallerBell},
    {Kind::ClearScreen, ClearScreenCode}, {Kind::Pause, PauseASecond},
};

}  // namespace

Text CarryOutInlineAction(DoorTerminal& door, const InlineAction& action) {
  for (const ActionHandler& handler : kHandlers) {
    if (handler.kind == action.kind) return handler.carryOut(door, action);
  }
  return {};
}
