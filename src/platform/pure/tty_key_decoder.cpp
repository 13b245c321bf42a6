// TtyKeyDecoder: libtermkey events mapped to the PC keyboard's codes through
// tables of the PC's extended codes.
#include "platform/pure/tty_key_decoder.h"

#include <termkey.h>

#include <array>
#include <cstdint>

#include "util/cp437.h"

namespace {

constexpr char kNul = '\0';

std::string Extended(int code) { return std::string{kNul, static_cast<char>(code)}; }

// Alt+letter gives the letter key's scan code, a to z.
constexpr std::array<std::uint8_t, 26> kAltLetter = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct ModifiedCodes {
  int plain, shift, ctrl, alt;  // 0: the PC has no code for that combination
};

// F1 to F12.
constexpr std::array<ModifiedCodes, 12> kFunctionKeys = {{
    {59, 84, 94, 104}, {60, 85, 95, 105}, {61, 86, 96, 106}, {62, 87, 97, 107},
    {63, 88, 98, 108}, {64, 89, 99, 109}, {65, 90, 100, 110}, {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
}};

struct CursorKey {
  TermKeySym sym;
  ModifiedCodes codes;  // Shift gives the plain code, as on the PC
};

constexpr std::array<CursorKey, 12> kCursorKeys = {{
    {TERMKEY_SYM_UP, {72, 72, 141, 152}},
    {TERMKEY_SYM_DOWN, {80, 80, 145, 160}},
    {TERMKEY_SYM_LEFT, {75, 75, 115, 155}},
    {TERMKEY_SYM_RIGHT, {77, 77, 116, 157}},
    {TERMKEY_SYM_HOME, {71, 71, 119, 151}},
    {TERMKEY_SYM_FIND, {71, 71, 119, 151}},  // ESC [1~, Home on some terminals
    {TERMKEY_SYM_END, {79, 79, 117, 159}},
    {TERMKEY_SYM_SELECT, {79, 79, 117, 159}},  // ESC [4~, End on some terminals
    {TERMKEY_SYM_PAGEUP, {73, 73, 132, 153}},
    {TERMKEY_SYM_PAGEDOWN, {81, 81, 118, 161}},
    {TERMKEY_SYM_INSERT, {82, 82, 146, 162}},
    {TERMKEY_SYM_DELETE, {83, 83, 147, 163}},
}};

int Pick(const ModifiedCodes& codes, int modifiers) {
  if (modifiers & TERMKEY_KEYMOD_ALT) return codes.alt;
  if (modifiers & TERMKEY_KEYMOD_CTRL) return codes.ctrl;
  if (modifiers & TERMKEY_KEYMOD_SHIFT) return codes.shift;
  return codes.plain;
}

std::string FromCodes(const ModifiedCodes& codes, int modifiers) {
  const int code = Pick(codes, modifiers);
  return code ? Extended(code) : std::string();
}

std::string AltCharacter(long codePoint) {
  if (codePoint >= 'A' && codePoint <= 'Z') codePoint += 'a' - 'A';
  if (codePoint >= 'a' && codePoint <= 'z') return Extended(kAltLetter[codePoint - 'a']);
  if (codePoint >= '1' && codePoint <= '9') return Extended(120 + static_cast<int>(codePoint - '1'));
  if (codePoint == '0') return Extended(129);
  if (codePoint == '-') return Extended(130);
  if (codePoint == '=') return Extended(131);
  return {};
}

std::string CtrlCharacter(long codePoint) {
  if (codePoint >= 'A' && codePoint <= 'Z') codePoint += 'a' - 'A';
  if (codePoint >= 'a' && codePoint <= 'z') return std::string(1, static_cast<char>(codePoint - 'a' + 1));
  switch (codePoint) {
    case '[': return "\x1B";
    case '\\': return "\x1C";
    case ']': return "\x1D";
    case '^': return "\x1E";
    case '_': return "\x1F";
    case ' ':
    case '@': return Extended(3);  // Ctrl-@ is the PC's NUL key
    default: return {};
  }
}

std::string PlainCharacter(long codePoint) {
  const auto byte = UnicodeToCp437(static_cast<char32_t>(codePoint));
  // A code point whose glyph is in the control range would read as a control
  // key; typed text never means that.
  if (!byte || *byte < 0x20) return {};
  return std::string(1, static_cast<char>(*byte));
}

std::string UnicodeKey(const TermKeyKey& key) {
  const long codePoint = key.code.codepoint;
  if (key.modifiers & TERMKEY_KEYMOD_ALT) return AltCharacter(codePoint);
  if (key.modifiers & TERMKEY_KEYMOD_CTRL) return CtrlCharacter(codePoint);
  return PlainCharacter(codePoint);
}

std::string SymbolKey(const TermKeyKey& key) {
  for (const CursorKey& cursor : kCursorKeys)
    if (cursor.sym == key.code.sym) return FromCodes(cursor.codes, key.modifiers);
  switch (key.code.sym) {
    case TERMKEY_SYM_ENTER:
    case TERMKEY_SYM_KPENTER: return "\r";
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL: return "\b";
    case TERMKEY_SYM_TAB: return (key.modifiers & TERMKEY_KEYMOD_SHIFT) ? Extended(15) : "\t";
    case TERMKEY_SYM_ESCAPE: return "\x1B";
    case TERMKEY_SYM_SPACE: return " ";
    default: return {};
  }
}

// Terminfo names the modified function keys of xterm-like terminals F13 to
// F63: twelve a modifier group, in the order of kFunctionGroupModifiers.
constexpr std::array<int, 6> kFunctionGroupModifiers = {
    0,
    TERMKEY_KEYMOD_SHIFT,
    TERMKEY_KEYMOD_CTRL,
    TERMKEY_KEYMOD_CTRL | TERMKEY_KEYMOD_SHIFT,
    TERMKEY_KEYMOD_ALT,
    TERMKEY_KEYMOD_ALT | TERMKEY_KEYMOD_SHIFT,
};

std::string FunctionKey(const TermKeyKey& key) {
  const int keysInGroup = static_cast<int>(kFunctionKeys.size());
  const int index = key.code.number - 1;
  if (index < 0 || index >= keysInGroup * static_cast<int>(kFunctionGroupModifiers.size())) return {};
  return FromCodes(kFunctionKeys[index % keysInGroup], key.modifiers | kFunctionGroupModifiers[index / keysInGroup]);
}

}  // namespace

std::string PcKeyCodes(const TermKeyKey& key) {
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE: return UnicodeKey(key);
    case TERMKEY_TYPE_KEYSYM: return SymbolKey(key);
    case TERMKEY_TYPE_FUNCTION: return FunctionKey(key);
    default: return {};
  }
}

TtyKeyDecoder::TtyKeyDecoder(const char* terminalName) : terminalName_(terminalName) { Clear(); }

TtyKeyDecoder::~TtyKeyDecoder() {
  if (termkey_) termkey_destroy(termkey_);
}

void TtyKeyDecoder::Clear() {
  if (termkey_) termkey_destroy(termkey_);
  // Abstract: libtermkey only decodes; reading the descriptor and the
  // terminal's modes stay with the terminal object. The sysop's terminal is
  // drawn in UTF-8, so it is read as UTF-8 too.
  termkey_ = termkey_new_abstract(terminalName_, TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP | TERMKEY_FLAG_CTRLC);
  if (termkey_) termkey_set_canonflags(termkey_, termkey_get_canonflags(termkey_) | TERMKEY_CANON_DELBS);
  holdsPrefix_ = false;
}

void TtyKeyDecoder::Feed(std::string_view bytes) {
  if (!termkey_) return;
  while (!bytes.empty()) {
    const std::size_t taken = termkey_push_bytes(termkey_, bytes.data(), bytes.size());
    if (taken == 0 || taken == static_cast<std::size_t>(-1)) return;  // buffer full: the rest is lost
    bytes.remove_prefix(taken);
  }
}

void TtyKeyDecoder::TakeKeys(std::string& keys, bool takePrefix) {
  if (!termkey_) return;
  holdsPrefix_ = false;
  TermKeyKey key;
  for (;;) {
    const TermKeyResult result = takePrefix ? termkey_getkey_force(termkey_, &key) : termkey_getkey(termkey_, &key);
    if (result == TERMKEY_RES_KEY) {
      keys += PcKeyCodes(key);
    } else {
      holdsPrefix_ = result == TERMKEY_RES_AGAIN;
      return;
    }
  }
}

int TtyKeyDecoder::PrefixWaitMilliseconds() const { return termkey_ ? termkey_get_waittime(termkey_) : 0; }
