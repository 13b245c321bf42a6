// Language texts inside inline-code expansions. An expansion is sent to the
// caller as it stands, so a colour code in it would otherwise reach both
// screens as its characters; carrying it out when the text is fetched shows
// the language's colour instead.
#include "term/inline_language_text.h"

#include "term/inline_backquote.h"
#include "term/door_terminal.h"
#include "texts/language.h"

namespace {
constexpr int kYesText = 117;
constexpr int kNoText = 118;
}  // namespace

Text ShownLanguageText(DoorTerminal& door, const Text& text) { return ApplyBackquoteCodes(door, text); }

Text ShownText(DoorTerminal& door, int number) { return ShownLanguageText(door, GetText(door, number)); }

Text YesNoText(DoorTerminal& door, bool set) { return ShownText(door, set ? kYesText : kNoText); }
