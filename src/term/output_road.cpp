// The output road's stages joined: runs passed on whole, and the actions the
// interpreters hand back (an AVATAR sequence, a pattern repeat, an inline
// code's action) carried out between runs.
#include "term/output_road.h"

#include "term/door_terminal.h"
#include "term/caller_line.h"
#include "term/door_output.h"
#include "term/inline_codes.h"
#include "term/mirror_avatar.h"
#include "util/byte_set.h"

namespace {

// A pattern may hold a pattern repeat of its own, which runs again when the
// pattern is written out; deeper nesting multiplies the output by up to 255
// at every level, so a third level is not carried out.
constexpr std::uint8_t kMaxPatternDepth = 2;

// A run at least this long needs no company for its send.
constexpr std::size_t kSentAsItStands = 64;

using StartsEitherStage = ByteSetUnion<AvatarMirror::StartsSequence, InlineExpander::StartsCode>::Set;

// The first n bytes of text (n at most its size): a run or a sequence the
// road has measured, cut without the bounds check of substr.
std::string_view Front(std::string_view text, std::size_t n) { return {text.data(), n}; }

void Gather(DoorTerminal& door, std::string_view bytes) {
  door.road.forCaller.Append({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// The last stage: what the expander shows goes to the caller as it stands
// (gathered for the chunk's one send), and the ANSI mirror shows it locally.
void SendAndShow(DoorTerminal& door, std::string_view text) {
  // A long run with nothing gathered before it (most of an ANSI file) is
  // sent as it stands rather than copied first.
  if (door.road.forCaller.empty() && text.size() >= kSentAsItStands) {
    SendCallerBytes(door, text);
  } else {
    Gather(door, text);
  }
  door.road.ansi.Feed(door, text);
}

// An inline code's expansion may carry out an action that writes, waits or
// reads the line: what came before it goes first.
Text ExpandCodeAfterWhatCameBefore(DoorTerminal& door, char ch) {
  SendGathered(door);
  return ExpandCode(door, ch);
}

// The bytes of an introducer that is no AVATAR command are expanded one by
// one and sent together, as any text the mirror passes on; but the
// end-of-file mark is one only where it stands alone: as the byte after the
// introducer it shows with it.
void ExpandPassedOn(DoorTerminal& door, const Text& bytes) {
  Text shown;
  for (std::size_t i = 0; i < bytes.length(); ++i) {
    const auto ch = static_cast<char>(bytes[i]);
    const bool endOfFileMark = ch == inline_code_byte::kEndOfFile && door.road.expander.Idle();
    shown += endOfFileMark ? Text::OfChar(ch) : ExpandCodeAfterWhatCameBefore(door, ch);
  }
  SendAndShow(door, shown.view());
}

// Written as a statement of its own, so both screens get the text and any
// sequences in it are interpreted again; the sequence itself is not sent.
void WritePattern(DoorTerminal& door, const Text& sequence) {
  std::uint8_t& depth = door.road.avatar.patternDepth;
  if (depth >= kMaxPatternDepth) return;
  struct DepthGuard {
    std::uint8_t& depth;
    explicit DepthGuard(std::uint8_t& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(depth);
  DoorWrite(door, RepeatedPattern(sequence));
}

// The runs and whole AVATAR sequences at the start of text, as many as
// follow one another: neither writes, waits nor changes what the
// interpreters are collecting, so they need no look between them. Stops
// at the first byte that needs the expander or starts a sequence not all
// here; returns how many bytes were taken (none when the first is such a
// byte).
std::size_t TakeRunsAndSequences(DoorTerminal& door, std::string_view text) {
  const bool expanderIdle = door.road.expander.Idle();
  std::size_t taken = 0;
  while (taken < text.size()) {
    const std::string_view rest(text.data() + taken, text.size() - taken);
    // Plain text, nearly all of a display file, passes both stages after one
    // search for the bytes either acts on.
    if (expanderIdle)
      if (const std::size_t run = StartsEitherStage::FindIn(rest)) {
        SendAndShow(door, Front(rest, run));
        taken += run;
        continue;
      }
    if (!AvatarMirror::StartsSequence::contains(rest.front())) break;
    // A sequence that is all here is carried out at once; the mirror stays idle.
    const std::size_t length = AvatarMirror::WholeSequenceAt(rest);
    if (length == 0) break;
    const std::string_view sequence = Front(rest, length);
    CarryOutAvatarSequence(door, sequence);
    Gather(door, sequence);
    taken += length;
  }
  return taken;
}
}  // namespace

std::size_t TakeAlongRoad(DoorTerminal& door, std::string_view text) {
  AvatarMirror& avatar = door.road.avatar;
  if (avatar.Idle()) {
    if (const std::size_t taken = TakeRunsAndSequences(door, text)) return taken;
    // A byte the expander acts on, or one of the code it is collecting.
    if (!AvatarMirror::StartsSequence::contains(text.front())) {
      SendAndShow(door, ExpandCodeAfterWhatCameBefore(door, text.front()).view());
      return 1;
    }
  }
  const AvatarMirror::Step step = avatar.Take(text.front());
  switch (step.outcome) {
    case AvatarMirror::Outcome::Collecting:
      break;
    case AvatarMirror::Outcome::NotACommand:
      ExpandPassedOn(door, step.sequence);
      break;
    case AvatarMirror::Outcome::Complete:
      if (IsPatternRepeat(step.sequence)) {
        WritePattern(door, step.sequence);
      } else {
        CarryOutAvatarSequence(door, step.sequence.view());
        Gather(door, step.sequence.view());
      }
      break;
  }
  return 1;
}

void SendGathered(DoorTerminal& door) {
  OutputQueue& gathered = door.road.forCaller;
  if (gathered.empty()) return;
  SendCallerBytes(door, {reinterpret_cast<const char*>(gathered.data()), gathered.size()});
  gathered.Clear();
}
