// The inline-code expander's collecting state: everything a code that is
// still arriving needs, kept between characters and write statements so a
// code may be split anywhere.
#pragma once

#include <cstddef>

#include "util/text.h"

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
