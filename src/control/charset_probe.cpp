// Charset probe: the question, the wait for its answer, and the answer taken
// out of the caller's keys.
#include "control/charset_probe.h"

#include <chrono>
#include <string>

#include "call/call_start.h"
#include "control/activity_log.h"
#include "control/key_input.h"
#include "control/multitasker_support.h"
#include "control/door_control.h"
#include "platform/line/caller_charset.h"
#include "term/caller_line.h"
#include "term/screen_control.h"

namespace {
using Phase = CharsetProbeState::Phase;

// At the start of the row: "é" in UTF-8 (C3h A9h; ├⌐ to a code page 437
// terminal), then the question. The answer's column is 2 for one glyph.
constexpr std::string_view kQuestion = "\r\xc3\xa9\x1b[6n";
constexpr int kColumnAfterOneGlyph = 2;
// Back to the start of the row, the one or two glyphs blanked: the row is
// as the BBS left it but for them, and the door's first screen follows.
constexpr std::string_view kWipe = "\r  \r";
// A terminal answers at once; a second leaves room for a slow line. An
// answer later than that is still taken out of the keys for a while.
constexpr std::chrono::nanoseconds kAnswerWait = std::chrono::seconds(1);
constexpr std::chrono::nanoseconds kLateAnswerWindow = std::chrono::seconds(10);

Text ChoiceText(const CharsetProbeState& probe, Charset charset) {
  if (!probe.column) return "Character set: CP437 (no answer from the terminal)";
  const int columns = *probe.column - 1;
  const std::string moved = std::to_string(columns) + (columns == 1 ? " column" : " columns");
  return Text(std::string("Character set: ") + (charset == Charset::Utf8 ? "UTF-8" : "CP437") +
              " (the terminal answered: " + moved + ")");
}

}  // namespace

void ProbeCallerCharset(DoorControl& door) {
  if (LocalCall(door) || door.terminal.fossilPort == kNoFossilPort || !LineAsksCharset(door.platform.link)) return;
  if (CurrentEmulation(door) == Emulation::Plain) {
    // A plain-text terminal would show the question as text.
    TellLineCharset(door.platform.link, Charset::Cp437);
    WriteLogLine(door, "Character set: CP437 (plain-text caller, not asked)");
    return;
  }
  CharsetProbeState& probe = door.keys.charsetProbe;
  Clock& clock = door.platform.clock;
  SendCallerBytes(door, kQuestion);
  const std::chrono::nanoseconds asked = clock.Elapsed();
  probe.phase = Phase::Asking;
  probe.due = asked + kAnswerWait;
  for (;;) {
    PollKeys(door);
    if (probe.phase != Phase::Asking) break;
    if (clock.Elapsed() >= probe.due) {
      probe.phase = Phase::Late;
      probe.due = asked + kLateAnswerWindow;
      probe.catcher.PassIntroducers();
      break;
    }
    GiveTimeSlice(door);
  }
  const Charset charset = probe.column == kColumnAfterOneGlyph ? Charset::Utf8 : Charset::Cp437;
  TellLineCharset(door.platform.link, charset);
  SendCallerBytes(door, kWipe);
  WriteLogLine(door, ChoiceText(probe, charset));
}

std::optional<std::chrono::nanoseconds> CharsetAnswerDueIn(DoorControl& door) {
  if (LocalCall(door) || door.terminal.fossilPort == kNoFossilPort || door.keys.charsetProbe.phase != Phase::Asking) return std::nullopt;
  return door.keys.charsetProbe.due - door.platform.clock.Elapsed();
}

void TakeCharsetAnswer(DoorControl& door, int column) {
  CharsetProbeState& probe = door.keys.charsetProbe;
  if (probe.phase == Phase::Late) {
    // ESC "[" went on to the key translator as it came; the rest is gone,
    // so the translator starts again between keys.
    if (door.keys.callerKeys.open() == CallerSequence::AfterBracket) {
      door.keys.callerKeys = CallerKeyTranslator{};
      door.keys.callerSequenceDue.reset();
    }
  } else {
    probe.column = column;
  }
  probe.phase = Phase::Off;
}
