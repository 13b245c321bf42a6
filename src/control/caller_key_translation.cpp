// Caller key translation as three tables: control keys, cursor sequence
// finals, and the wait for the next byte of an open sequence.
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

struct WaitRule {
  CallerSequence open;
  SequenceWait wait;
};

// A code byte follows its NUL at once if it comes at all, so the NUL takes
// only what arrived with it; a terminal may pause between ESC and "[" (about
// 100 ms are allowed); once ESC "[" is in, the sequence is surely a key and
// its end is worth any wait.
using std::chrono::milliseconds;
constexpr std::array<WaitRule, 4> kWaits{{
    {CallerSequence::None, {true, milliseconds(0)}},
    {CallerSequence::AfterNul, {true, milliseconds(0)}},
    {CallerSequence::AfterEsc, {true, milliseconds(100)}},
    {CallerSequence::AfterBracket, {false, milliseconds(0)}},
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

CallerKeys CallerKeyTranslator::Feed(std::uint8_t byte) {
  switch (open_) {
    case CallerSequence::None:
      return Between(byte);
    case CallerSequence::AfterNul:
      return Finish(ExtendedKey(byte));
    case CallerSequence::AfterEsc:
      if (byte == '[') {
        open_ = CallerSequence::AfterBracket;
        return {};
      }
      return Finish(Bytes({kEsc, byte}));
    case CallerSequence::AfterBracket:
      if (const KeyRule* rule = FindRule(kCursorFinals, byte)) return Finish(ExtendedKey(rule->code));
      return Finish(Bytes({kEsc, '[', byte}));
  }
  return {};
}

CallerKeys CallerKeyTranslator::Expire() {
  switch (open_) {
    case CallerSequence::AfterEsc:
      return Finish(Bytes({kEsc}));
    case CallerSequence::AfterBracket:
      return Finish(Bytes({kEsc, '['}));
    case CallerSequence::AfterNul:
    case CallerSequence::None:
      break;
  }
  return Finish(Text());
}
