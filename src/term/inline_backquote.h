// Backquote codes, the kit's own screen notation: a backquote, a code letter,
// an optional argument and a colon ("`F9:"). Collecting them one character
// at a time, and carrying out a complete one. Columns and rows count from 1.
#pragma once

#include "util/text.h"

class DoorTerminal;

// The most characters a code keeps; later ones are lost.
inline constexpr std::size_t kBackquoteCodeLimit = 10;

// Whether ch goes to the backquote collector: it starts a code, or one is open.
inline bool TakesBackquoteCode(const Text& buffer, char ch) { return ch == '`' || !buffer.empty(); }

// One character's effect on the code collected in `buffer`: what to show
// (nothing while the code is open or once it is complete, the characters as
// typed when they turn out not to be a code; two backquotes show one), and
// the complete code's letter (upper case) and argument.
struct BackquoteStep {
  Text shown;
  bool complete = false;
  char letter = 0;
  Text argument;
};
BackquoteStep StepBackquoteCode(Text& buffer, char ch);

// Carries out the complete code `letter` (upper case) with its argument.
void CarryOutBackquoteCode(DoorTerminal& door, char letter, const Text& argument);

// The text with every complete backquote code in it carried out at once and
// taken out: what a language text shows once its colour is applied. A code
// left open at the end is shown as typed.
Text ApplyBackquoteCodes(DoorTerminal& door, const Text& text);
// The characters of the text that show: its complete codes taken out.
Text StripBackquoteCodes(const Text& text);
