// Caller key translation as tables: control keys, cursor sequence finals,
// the longer xterm-style sequences' keys, and the wait for the next byte of
// an open sequence.
#include "control/caller_key_translation.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::uint8_t kEsc = 0x1B;

struct KeyRule {
  std::uint8_t sent;  // what the caller's terminal sends
  std::uint8_t code;  // the extended key it stands for
};

// Control keys of the word-processor layout callers' terminals knew.
constexpr std::array<KeyRule, 7> kControlKeys{{
    {0x01, keycode::kCtrlLeft},   // Ctrl-A
    {0x03, keycode::kPgDn},       // Ctrl-C
    {0x06, keycode::kCtrlRight},  // Ctrl-F
    {0x07, keycode::kDel},        // Ctrl-G
    {0x12, keycode::kPgUp},       // Ctrl-R
    {0x16, keycode::kIns},        // Ctrl-V
    {0x7F, keycode::kDel},        // DEL
}};

// The final byte of ESC "[" sequences for the cursor keys.
constexpr std::array<KeyRule, 6> kCursorFinals{{
    {'A', keycode::kUp},
    {'B', keycode::kDown},
    {'C', keycode::kRight},
    {'D', keycode::kLeft},
    {'H', keycode::kHome},
    {'K', keycode::kEnd},
}};

// The keys of xterm-style ESC "[" n "~" sequences, by n (VT220 numbering,
// with rxvt's 7 and 8 for Home and End).
struct NumberedKey {
  std::uint16_t number;
  std::uint8_t code;
};
constexpr std::array<NumberedKey, 8> kTildeKeys{{
    {1, keycode::kHome},
    {2, keycode::kIns},
    {3, keycode::kDel},
    {4, keycode::kEnd},
    {5, keycode::kPgUp},
    {6, keycode::kPgDn},
    {7, keycode::kHome},
    {8, keycode::kEnd},
}};

// The longer sequences that stand for a key (xterm's forms of the cursor
// keys, with parameters as a modifier makes them, or after ESC "O") end in
// one of the cursor finals above, or in xterm's End.
constexpr KeyRule kLongEnd{'F', keycode::kEnd};

// The parts of a control sequence: parameter and intermediate bytes, then one
// final byte.
bool IsParameterOrIntermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }
bool IsFinal(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

// No key has a number this large; a longer run of digits is still read
// through to its end, but the number stays here.
constexpr std::uint16_t kLargestNumber = 9999;

struct WaitRule {
  CallerSequence open;
  SequenceWait wait;
};

// A code byte follows its NUL at once if it comes at all, so the NUL takes
// only what arrived with it; a terminal may pause between ESC and "[" (about
// 100 ms are allowed); once ESC "[" is in, the sequence is surely a key and
// its end is worth any wait, as is that of one with parameters. ESC "O" is
// as often a caller's Esc then O as a key, so it waits as ESC does.
using std::chrono::milliseconds;
constexpr std::array<WaitRule, 6> kWaits{{
    {CallerSequence::None, {true, milliseconds(0)}},
    {CallerSequence::AfterNul, {true, milliseconds(0)}},
    {CallerSequence::AfterEsc, {true, milliseconds(100)}},
    {CallerSequence::AfterBracket, {false, milliseconds(0)}},
    {CallerSequence::InParameters, {false, milliseconds(0)}},
    {CallerSequence::AfterSs3, {true, milliseconds(100)}},
}};

template <std::size_t N>
const KeyRule* FindRule(const std::array<KeyRule, N>& rules, std::uint8_t sent) {
  auto found = std::find_if(rules.begin(), rules.end(), [&](const KeyRule& r) { return r.sent == sent; });
  return found == rules.end() ? nullptr : &*found;
}

Text ExtendedKey(std::uint8_t code) {
  Text keys = Text::OfChar('\0');
  keys += static_cast<char>(code);
  return keys;
}

Text Bytes(std::initializer_list<std::uint8_t> bytes) {
  Text keys;
  for (std::uint8_t b : bytes) keys += static_cast<char>(b);
  return keys;
}
}  // namespace

SequenceWait WaitFor(CallerSequence open) {
  for (const WaitRule& rule : kWaits) {
    if (rule.open == open) return rule.wait;
  }
  return {};
}

CallerKeys CallerKeyTranslator::Finish(Text keys) {
  open_ = CallerSequence::None;
  return CallerKeys{keys, false};
}

CallerKeys CallerKeyTranslator::Between(std::uint8_t byte) {
  if (byte == 0) {
    open_ = CallerSequence::AfterNul;
    return {};
  }
  if (byte == kEsc) {
    open_ = CallerSequence::AfterEsc;
    return {};
  }
  if (const KeyRule* rule = FindRule(kControlKeys, byte)) return Finish(ExtendedKey(rule->code));
  return CallerKeys{Bytes({byte}), true};
}

CallerKeys CallerKeyTranslator::StartParameters(std::uint8_t byte) {
  open_ = CallerSequence::InParameters;
  firstNumber_ = 0;
  firstNumberEnded_ = false;
  return Parameter(byte);
}

CallerKeys CallerKeyTranslator::Parameter(std::uint8_t byte) {
  if (byte >= '0' && byte <= '9' && !firstNumberEnded_) {
    const unsigned number = firstNumber_ * 10u + (byte - '0');
    firstNumber_ = static_cast<std::uint16_t>(std::min<unsigned>(number, kLargestNumber));
  } else {
    firstNumberEnded_ = true;
  }
  return {};
}

// The final byte of a sequence with parameters, or of ESC "O": its key, or
// nothing for one the door has no key for.
CallerKeys CallerKeyTranslator::Final(std::uint8_t byte) {
  const bool withParameters = open_ == CallerSequence::InParameters;
  if (byte == '~' && withParameters && !ss3_) {
    auto found = std::find_if(kTildeKeys.begin(), kTildeKeys.end(),
                              [&](const NumberedKey& k) { return k.number == firstNumber_; });
    return Finish(found == kTildeKeys.end() ? Text() : ExtendedKey(found->code));
  }
  const KeyRule* rule = byte == kLongEnd.sent ? &kLongEnd : FindRule(kCursorFinals, byte);
  return Finish(rule ? ExtendedKey(rule->code) : Text());
}

CallerKeys CallerKeyTranslator::Feed(std::uint8_t byte) {
  switch (open_) {
    case CallerSequence::None:
      return Between(byte);
    case CallerSequence::AfterNul:
      return Finish(ExtendedKey(byte));
    case CallerSequence::AfterEsc:
      if (byte == '[' || byte == 'O') {
        ss3_ = byte == 'O';
        open_ = ss3_ ? CallerSequence::AfterSs3 : CallerSequence::AfterBracket;
        return {};
      }
      return Finish(Bytes({kEsc, byte}));
    case CallerSequence::AfterBracket:
      if (const KeyRule* rule = FindRule(kCursorFinals, byte)) return Finish(ExtendedKey(rule->code));
      if (IsParameterOrIntermediate(byte)) return StartParameters(byte);
      if (IsFinal(byte)) return Final(byte);
      return Finish(Bytes({kEsc, '[', byte}));
    case CallerSequence::AfterSs3:
      if (IsParameterOrIntermediate(byte)) return StartParameters(byte);
      if (IsFinal(byte)) return Final(byte);
      return Finish(Bytes({kEsc, 'O', byte}));
    case CallerSequence::InParameters:
      if (IsParameterOrIntermediate(byte)) return Parameter(byte);
      if (IsFinal(byte)) return Final(byte);
      // A control character or a byte above 7Eh cuts the sequence short:
      // what came of it is dropped, and the byte is a key of its own.
      open_ = CallerSequence::None;
      return Between(byte);
  }
  return {};
}

CallerKeys CallerKeyTranslator::Expire() {
  switch (open_) {
    case CallerSequence::AfterEsc:
      return Finish(Bytes({kEsc}));
    case CallerSequence::AfterBracket:
      return Finish(Bytes({kEsc, '['}));
    case CallerSequence::AfterSs3:
      return Finish(Bytes({kEsc, 'O'}));
    case CallerSequence::InParameters:
    case CallerSequence::AfterNul:
    case CallerSequence::None:
      break;
  }
  return Finish(Text());
}
