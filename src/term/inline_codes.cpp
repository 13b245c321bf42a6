// The inline-code expander: a backquote code, once started, takes every
// character until it ends; everything else goes to the control-character
// codes.
#include "term/inline_codes.h"

#include "door/door.h"
#include "term/inline_backquote.h"
#include "term/inline_control.h"

Text ExpandCode(Door& door, char ch) {
  Text& buffer = door.state.inlineCodes.codeBuffer;
  if (TakesBackquoteCode(buffer, ch)) return FeedBackquoteCode(door, buffer, ch);
  return ExpandControlCode(door, ch);
}

ForeignTextScope::ForeignTextScope(Door& door) : door_(door), outer_(door.state.inlineCodes.foreignText) {
  door.state.inlineCodes.foreignText = true;
}

ForeignTextScope::~ForeignTextScope() { door_.state.inlineCodes.foreignText = outer_; }
