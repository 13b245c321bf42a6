// Filling texts to a width, trimming blanks, and completing a path with its
// backslash. Nothing here ever cuts a text except where the 255-character
// limit of Text does.
#pragma once

#include <cstdint>

#include "util/text.h"

// count copies of ch; 0 gives the empty text.
Text RepeatChar(char ch, std::uint8_t count);

// fill put in front (PadLeft) or appended (PadRight) until the text is width
// long; a text of width or more characters comes back unchanged.
Text PadLeft(Text text, std::uint8_t width, char fill);
Text PadRight(Text text, std::uint8_t width, char fill);
// Right-aligns (PadLeftSpaces) or left-aligns (PadRightSpaces) in a field.
Text PadLeftSpaces(Text text, std::uint8_t width);
Text PadRightSpaces(Text text, std::uint8_t width);

// The last character; NUL for the empty text.
char LastChar(const Text& text);

// NUL, tab, space and character 255: the only characters trimming removes.
bool IsBlank(char ch);
Text TrimLeft(const Text& text);
Text TrimRight(Text text);
Text Trim(const Text& text);

// The trimmed path with a backslash appended unless it is empty or already
// ends in a colon (a bare drive) or a backslash.
Text AddBackslash(const Text& path);
