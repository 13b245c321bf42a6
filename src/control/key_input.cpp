// Key input: one poll of both keyboards with the watch, the hot keys, the
// function-key pages, the caller's sequences and the inactivity timeout; and
// the waits built on it (GetKey, DoorDelay), which sleep between polls until
// something is due.
#include "control/key_input.h"

#include "control/activity_log.h"
#include "control/caller_key_translation.h"
#include "control/caller_bytes.h"
#include "control/key_buffers.h"
#include "control/multitasker_support.h"
#include "control/time_watch.h"
#include "door/door.h"
#include "door/stop_requests.h"
#include "term/caller_line.h"
#include "term/door_output.h"
#include "text/language.h"
#include "util/timer_ticks.h"
#include "util/unwind_to_exit.h"

namespace {
// The BIOS count of a whole day, after which it starts again from 0.
constexpr std::uint32_t kTicksPerDay = 0x1800B0;
using std::chrono::nanoseconds;
// Status-line page n is shown forced by ShowStatusPage(n + 10), so F1 (59)
// asks for 11.
constexpr std::uint8_t kFunctionKeyToForcedPage = keycode::kF1 - 11;
constexpr int kTextInactivityEnd = 66, kTextInactivityWarning = 67;
constexpr char kBell = '\x07';

Text ExtendedKey(std::uint8_t code) {
  Text keys = Text::OfChar('\0');
  keys += static_cast<char>(code);
  return keys;
}

// The watch of every poll: the time, the line, and a request from outside to
// stop.
void WatchCall(Door& door) {
  TimeWatch(door);
  CheckStopRequests(door);
}

// The pause keys and the stop keys are set aside while a pause or a hook
// runs, and put back however it ends.
class SetAside {
 public:
  explicit SetAside(Text& keys) : keys_(keys), saved_(keys) { keys_ = Text(); }
  ~SetAside() { keys_ = saved_; }
  SetAside(const SetAside&) = delete;
  SetAside& operator=(const SetAside&) = delete;

 private:
  Text& keys_;
  Text saved_;
};

// Waits for any key; both the pause key and the key that ends the pause are
// dropped. An extended key ends it through its code byte.
void Pause(Door& door) {
  SetAside pauseKeys(door.state.pauseKeys);
  while (GetKey(door) == 0) {
  }
}

// Hooks do not nest: while one runs, hot keys are buffered as plain keys.
void RunKeyHook(Door& door, Hook hook) {
  DoorState& s = door.state;
  s.hotKeysEnabled = false;
  {
    SetAside stopKeys(s.stopKeys);
    hook(door);
  }
  s.hotKeysEnabled = true;
}

bool IsFunctionKey(std::uint8_t code) { return code >= keycode::kF1 && code <= keycode::kF10; }

// F1 to F7 and F10 only switch pages; F8 and F9 may carry a hook as well
// but never reach the application.
void LocalExtendedKey(Door& door, std::uint8_t code) {
  DoorState& s = door.state;
  const bool pageOnly = IsFunctionKey(code) && code != keycode::kF8 && code != keycode::kF9;
  if (!pageOnly) {
    const Hook hook = code < DoorState::kKeyHookCount ? s.keyHooks[code] : kNoHook;
    if (s.hotKeysEnabled && hook != kNoHook) {
      RunKeyHook(door, hook);
    } else if (code != keycode::kF8 && code != keycode::kF9) {
      s.localKeys += ExtendedKey(code);
    }
  }
  if (IsFunctionKey(code) && !s.statusFrozen) {
    ShowStatusPageIfInstalled(door, static_cast<std::uint8_t>(code - kFunctionKeyToForcedPage));
  }
}

void ReadLocalKey(Door& door) {
  DoorState& s = door.state;
  Console& console = door.platform.console;
  if (!HasRoomForKeys(s.localKeys) || !console.KeyPressed()) return;
  const std::uint8_t key = console.ReadKey();
  if (key == 0) {
    LocalExtendedKey(door, console.ReadKey());
  } else if (s.pauseKeys.contains(static_cast<char>(key))) {
    Pause(door);
  } else {
    s.localKeys += static_cast<char>(key);
  }
}

void TakeCallerKeys(Door& door, const CallerKeys& got) {
  DoorState& s = door.state;
  if (got.plain && s.pauseKeys.contains(static_cast<char>(got.keys[0]))) {
    Pause(door);
  } else {
    s.remoteKeys += got.keys;
  }
}

// One key from the caller: the bytes the line has delivered are fed until a
// key is complete. A sequence they leave unfinished stays open with its
// deadline, and the next poll goes on with it (or takes it as it stands once
// the deadline has passed): nothing here waits.
void ReadCallerKey(Door& door) {
  DoorState& s = door.state;
  if (s.localMode || !HasRoomForKeys(s.remoteKeys)) return;
  CallerKeyTranslator& translator = s.callerKeys;
  Clock& clock = door.platform.clock;
  while (const std::optional<std::uint8_t> byte = NextCallerByte(door)) {
    const CallerKeys got = translator.Feed(*byte);
    if (translator.open() == CallerSequence::None) {
      s.callerSequenceDue.reset();
      TakeCallerKeys(door, got);
      return;
    }
    const SequenceWait wait = WaitFor(translator.open());
    s.callerSequenceDue.reset();
    if (wait.limited) s.callerSequenceDue = clock.Elapsed() + nanoseconds(wait.longest);
  }
  if (s.callerSequenceDue && clock.Elapsed() >= *s.callerSequenceDue) {
    s.callerSequenceDue.reset();
    TakeCallerKeys(door, translator.Expire());
  }
}

// Idle ticks since the last idle minute was acted on.
std::uint16_t IdleSinceMark(const DoorState& s) { return static_cast<std::uint16_t>(s.idleTicks - s.idleMark); }

// An idle minute is acted on once more than a minute's ticks have gone by.
constexpr std::int32_t kIdleMinuteTicks = kTicksPerMinute + 1;

void CheckInactivity(Door& door) {
  DoorState& s = door.state;
  if (IdleSinceMark(s) < kIdleMinuteTicks) return;
  s.idleMark = s.idleTicks;
  if (s.inactivityHook == nullptr) return;
  if (!s.inactivityHook(door, static_cast<std::uint16_t>(s.idleTicks / kTicksPerMinute))) return;
  WriteLogLine(door, "Keyboard inactivity timeout. User disconnected.");
  SetDtr(door, false);
  EndDoor(0);
}

// Ticks from one reading of the count to the next. The count starts again
// from 0 at midnight; the ticks before midnight are counted up to the day's
// end, so a delay that spans midnight still ends on time.
std::uint32_t TicksBetween(std::int32_t before, std::int32_t after) {
  const auto from = static_cast<std::uint32_t>(before);
  const auto to = static_cast<std::uint32_t>(after);
  if (after >= before) return to - from;
  return (from < kTicksPerDay ? kTicksPerDay - from : 0) + to;
}
}  // namespace

std::optional<std::chrono::nanoseconds> InactivityDueIn(Door& door) {
  const DoorState& s = door.state;
  // Before the watch first counts, the idle count has nothing to go from.
  if (s.lastTick <= 0 || !s.inactivityCounting || s.inactivityHook == nullptr) return std::nullopt;
  return door.platform.clock.UntilTick(s.lastTick + kIdleMinuteTicks - IdleSinceMark(s));
}

std::optional<std::chrono::nanoseconds> CallerSequenceDueIn(Door& door) {
  const DoorState& s = door.state;
  if (s.localMode || s.fossilPort == kNoFossilPort || !s.callerSequenceDue) return std::nullopt;
  return *s.callerSequenceDue - door.platform.clock.Elapsed();
}

std::optional<std::chrono::nanoseconds> DelayEndDueIn(Door& door) {
  if (!door.state.delayEndTick) return std::nullopt;
  return door.platform.clock.UntilTick(*door.state.delayEndTick);
}

bool PollKeys(Door& door) {
  DoorState& s = door.state;
  if (!s.started) return door.platform.console.KeyPressed();
  WatchCall(door);
  ReadLocalKey(door);
  ReadCallerKey(door);
  const bool waiting = KeysWaiting(s);
  if (waiting) {
    s.idleTicks = 0;
    s.idleMark = 0;
  }
  CheckInactivity(door);
  return waiting;
}

std::uint8_t GetKey(Door& door) {
  DoorState& s = door.state;
  if (!s.started) {
    Console& console = door.platform.console;
    while (!console.KeyPressed()) WaitForLocalInput(door);
    return console.ReadKey();
  }
  // A hook run by the poll may itself have taken the key it found.
  while (!PollKeys(door) || !KeysWaiting(s)) GiveTimeSlice(door);
  return TakeKey(s);
}

void FlushKeys(Door& door) {
  while (PollKeys(door)) GetKey(door);
}

std::uint8_t GetKeyFrom(Door& door, const Text& keys) {
  for (;;) {
    const std::uint8_t key = GetKey(door);
    if (key == 0) GetKey(door);  // an extended key counts as NUL, its code is dropped
    if (keys.contains(static_cast<char>(key))) return key;
  }
}

namespace {
enum class OnKey { Wait, End };

// The delay of DoorDelay and DelayUntilKey: true when it ended on a key.
bool Delay(Door& door, std::uint16_t milliseconds, OnKey onKey) {
  Clock& clock = door.platform.clock;
  if (!door.state.started) {
    clock.Delay(milliseconds);
    return false;
  }
  // 55 ms a tick, to the nearest tick; in 32 bits, so that the longest
  // delays do not wrap to nothing.
  const std::uint32_t ticks = (static_cast<std::uint32_t>(milliseconds) + kTickMilliseconds / 2) / kTickMilliseconds;
  std::uint32_t elapsed = 0;
  std::int32_t previous = clock.Ticks();
  while (elapsed < ticks) {
    if (PollKeys(door) && onKey == OnKey::End) return true;
    // The end is a deadline of this wait only: a wait nested in the poll (a
    // hook that reads a key) must not wake for it, since nothing there ends
    // the delay.
    door.state.delayEndTick = static_cast<std::int32_t>(static_cast<std::uint32_t>(previous) + ticks - elapsed);
    GiveTimeSlice(door);
    door.state.delayEndTick.reset();
    const std::int32_t now = clock.Ticks();
    elapsed += TicksBetween(previous, now);
    previous = now;
  }
  return false;
}
}  // namespace

void DoorDelay(Door& door, std::uint16_t milliseconds) { Delay(door, milliseconds, OnKey::Wait); }

bool DelayUntilKey(Door& door, std::uint16_t milliseconds) { return Delay(door, milliseconds, OnKey::End); }

bool DefaultInactivityHook(Door& door, std::uint16_t idleMinutes) {
  if (idleMinutes == 3) {
    DoorWriteLine(door, (GetText(door, kTextInactivityWarning) + Text::OfChar(kBell)).view());
  } else if (idleMinutes == 4) {
    DoorWriteLine(door, (GetText(door, kTextInactivityEnd) + Text::OfChar(kBell)).view());
    WaitOutputDrained(door);
  }
  return idleMinutes == 4;
}
