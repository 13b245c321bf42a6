// Key input: one poll of both keyboards with the watch, the hot keys, the
// function-key pages, the caller's sequences and the inactivity timeout; and
// the waits built on it (GetKey, DoorDelay), which sleep between polls until
// something is due.
#include "control/key_input.h"

#include "call/call_start.h"
#include "control/activity_log.h"
#include "control/application_settings.h"
#include "control/caller_key_translation.h"
#include "control/caller_bytes.h"
#include "control/key_buffers.h"
#include "control/multitasker_support.h"
#include "control/time_watch.h"
#include "control/door_control.h"
#include "call/stop_requests.h"
#include "term/caller_line.h"
#include "term/door_device.h"
#include "term/door_output.h"
#include "texts/language.h"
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
void WatchCall(DoorControl& door) {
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
void Pause(DoorControl& door) {
  SetAside pauseKeys(door.keys.pauseKeys);
  while (GetKey(door) == 0) {
  }
}

// Hooks do not nest: while one runs, hot keys are buffered as plain keys.
void RunKeyHook(DoorControl& door, Hook hook) {
  door.keys.hotKeysEnabled = false;
  {
    StopKeysSetAside noStopKeys(door);
    hook(door);
  }
  door.keys.hotKeysEnabled = true;
}

bool IsFunctionKey(std::uint8_t code) { return code >= keycode::kF1 && code <= keycode::kF10; }

// F1 to F7 and F10 only switch pages; F8 and F9 may carry a hook as well
// but never reach the application.
void LocalExtendedKey(DoorControl& door, std::uint8_t code) {
  const bool pageOnly = IsFunctionKey(code) && code != keycode::kF8 && code != keycode::kF9;
  if (!pageOnly) {
    const Hook hook = KeyHook(door, code);
    if (HotKeysEnabled(door) && hook != kNoHook) {
      RunKeyHook(door, hook);
    } else if (code != keycode::kF8 && code != keycode::kF9) {
      door.keys.localKeys += ExtendedKey(code);
    }
  }
  if (IsFunctionKey(code) && !StatusLineFrozen(door)) {
    ShowStatusPageIfInstalled(door, static_cast<std::uint8_t>(code - kFunctionKeyToForcedPage));
  }
}

void ReadLocalKey(DoorControl& door) {
  Console& console = door.platform.console;
  if (!HasRoomForKeys(door.keys.localKeys) || !console.KeyPressed()) return;
  const std::uint8_t key = console.ReadKey();
  if (key == 0) {
    LocalExtendedKey(door, console.ReadKey());
  } else if (door.keys.pauseKeys.contains(static_cast<char>(key))) {
    Pause(door);
  } else {
    door.keys.localKeys += static_cast<char>(key);
  }
}

void TakeCallerKeys(DoorControl& door, const CallerKeys& got) {
  if (got.plain && door.keys.pauseKeys.contains(static_cast<char>(got.keys[0]))) {
    Pause(door);
  } else {
    door.keys.remoteKeys += got.keys;
  }
}

// One key from the caller: the bytes the line has delivered are fed until a
// key is complete. A sequence they leave unfinished stays open with its
// deadline, and the next poll goes on with it (or takes it as it stands once
// the deadline has passed): nothing here waits.
void ReadCallerKey(DoorControl& door) {
  if (LocalCall(door) || !HasRoomForKeys(door.keys.remoteKeys)) return;
  CallerKeyTranslator& translator = door.keys.callerKeys;
  Clock& clock = door.platform.clock;
  while (const std::optional<std::uint8_t> byte = NextCallerByte(door)) {
    const CallerKeys got = translator.Feed(*byte);
    if (translator.open() == CallerSequence::None) {
      door.keys.callerSequenceDue.reset();
      TakeCallerKeys(door, got);
      return;
    }
    const SequenceWait wait = WaitFor(translator.open());
    door.keys.callerSequenceDue.reset();
    if (wait.limited) door.keys.callerSequenceDue = clock.Elapsed() + nanoseconds(wait.longest);
  }
  if (door.keys.callerSequenceDue && clock.Elapsed() >= *door.keys.callerSequenceDue) {
    door.keys.callerSequenceDue.reset();
    TakeCallerKeys(door, translator.Expire());
  }
}

// Idle ticks since the last idle minute was acted on.
std::uint16_t IdleSinceMark(const KeyInputState& s) { return static_cast<std::uint16_t>(s.idleTicks - s.idleMark); }

// An idle minute is acted on once more than a minute's ticks have gone by.
constexpr std::int32_t kIdleMinuteTicks = kTicksPerMinute + 1;

void CheckInactivity(DoorControl& door) {
  if (IdleSinceMark(door.keys) < kIdleMinuteTicks) return;
  door.keys.idleMark = door.keys.idleTicks;
  if (door.keys.inactivityHook == nullptr) return;
  if (!door.keys.inactivityHook(door, static_cast<std::uint16_t>(door.keys.idleTicks / kTicksPerMinute))) return;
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

std::optional<std::chrono::nanoseconds> InactivityDueIn(DoorControl& door) {
  // Before the watch first counts, the idle count has nothing to go from.
  if (door.watch.lastTick <= 0 || !door.keys.inactivityCounting || door.keys.inactivityHook == nullptr) return std::nullopt;
  return door.platform.clock.UntilTick(door.watch.lastTick + kIdleMinuteTicks - IdleSinceMark(door.keys));
}

std::optional<std::chrono::nanoseconds> CallerSequenceDueIn(DoorControl& door) {
  if (LocalCall(door) || door.terminal.fossilPort == kNoFossilPort || !door.keys.callerSequenceDue) return std::nullopt;
  return *door.keys.callerSequenceDue - door.platform.clock.Elapsed();
}

std::optional<std::chrono::nanoseconds> DelayEndDueIn(DoorControl& door) {
  if (!door.keys.delayEndTick) return std::nullopt;
  return door.platform.clock.UntilTick(*door.keys.delayEndTick);
}

bool PollKeys(DoorControl& door) {
  if (!CallStarted(door)) return door.platform.console.KeyPressed();
  WatchCall(door);
  ReadLocalKey(door);
  ReadCallerKey(door);
  const bool waiting = KeysWaiting(door.keys);
  if (waiting) {
    door.keys.idleTicks = 0;
    door.keys.idleMark = 0;
  }
  CheckInactivity(door);
  return waiting;
}

std::uint8_t GetKey(DoorControl& door) {
  if (!CallStarted(door)) {
    Console& console = door.platform.console;
    while (!console.KeyPressed()) WaitForLocalInput(door);
    return console.ReadKey();
  }
  // A hook run by the poll may itself have taken the key it found.
  while (!PollKeys(door) || !KeysWaiting(door.keys)) GiveTimeSlice(door);
  return TakeKey(door.keys);
}

void FlushKeys(DoorControl& door) {
  while (PollKeys(door)) GetKey(door);
}

std::uint8_t GetKeyFrom(DoorControl& door, const Text& keys) {
  for (;;) {
    const std::uint8_t key = GetKey(door);
    if (key == 0) GetKey(door);  // an extended key counts as NUL, its code is dropped
    if (keys.contains(static_cast<char>(key))) return key;
  }
}

namespace {
enum class OnKey { Wait, End };

// The delay of DoorDelay and DelayUntilKey: true when it ended on a key.
bool Delay(DoorControl& door, std::uint16_t milliseconds, OnKey onKey) {
  Clock& clock = door.platform.clock;
  if (!CallStarted(door)) {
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
    door.keys.delayEndTick = static_cast<std::int32_t>(static_cast<std::uint32_t>(previous) + ticks - elapsed);
    GiveTimeSlice(door);
    door.keys.delayEndTick.reset();
    const std::int32_t now = clock.Ticks();
    elapsed += TicksBetween(previous, now);
    previous = now;
  }
  return false;
}
}  // namespace

void DoorDelay(DoorControl& door, std::uint16_t milliseconds) { Delay(door, milliseconds, OnKey::Wait); }

bool DelayUntilKey(DoorControl& door, std::uint16_t milliseconds) { return Delay(door, milliseconds, OnKey::End); }

bool DefaultInactivityHook(DoorControl& door, std::uint16_t idleMinutes) {
  if (idleMinutes == 3) {
    DoorWriteLine(door, (GetText(door, kTextInactivityWarning) + Text::OfChar(kBell)).view());
  } else if (idleMinutes == 4) {
    DoorWriteLine(door, (GetText(door, kTextInactivityEnd) + Text::OfChar(kBell)).view());
    WaitOutputDrained(door);
  }
  return idleMinutes == 4;
}
