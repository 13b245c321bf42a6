// Code page 437, the PC's character set, and its glyphs in Unicode: every
// byte has one, the control range 01h-1Fh and 7Fh included (the symbols the
// PC's screen shows for them), and 00h shows as a blank.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The glyph the PC shows for a byte.
char32_t Cp437ToUnicode(std::uint8_t byte);
// The byte whose glyph is the code point, if any: ASCII 20h-7Eh as itself,
// the rest from the table (the control range too, so callers that must not
// produce control bytes check the result).
std::optional<std::uint8_t> UnicodeToCp437(char32_t codePoint);

void AppendUtf8(std::string& out, char32_t codePoint);
// Every byte as its glyph in UTF-8 (control bytes too): for showing cells.
std::string Cp437ToUtf8(std::string_view bytes);
// Text in UTF-8: bytes below 80h stay as they are (so line ends, tabs and
// other controls keep their meaning), the upper half becomes its glyphs.
std::string Cp437TextToUtf8(std::string_view bytes);
