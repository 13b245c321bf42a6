// The control layer's parts of the call: key input (the typed-ahead keys,
// their translation and the hot keys), the time and carrier watch with the
// status line, and external programs.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "control/caller_bytes.h"
#include "control/caller_key_translation.h"
#include "control/cursor_report_catcher.h"
#include "util/text.h"

class DoorControl;

// A procedure variable: empty (kNoHook) or a routine of the kit or the
// application, called by the control layer with its context.
using Hook = void (*)(DoorControl&);
using TimeLeftHook = void (*)(DoorControl&, std::uint16_t minutesLeft);
// Called with the idle minutes; true disconnects the caller.
using InactivityHook = bool (*)(DoorControl&, std::uint16_t idleMinutes);
inline constexpr Hook kNoHook = nullptr;

struct KeyInputState {
  static constexpr int kKeyHookCount = 151;

  // The two typed-ahead buffers (oldest key first) and the idle count.
  // pauseKeys is never filled by this program.
  Text localKeys;
  Text remoteKeys;
  bool remotePairPending = false;  // the next key must be the caller's code byte
  bool lastKeyLocal = false;
  Text pauseKeys;
  std::uint16_t idleTicks = 0;
  std::uint16_t idleMark = 0;
  bool inactivityCounting = false;
  InactivityHook inactivityHook = nullptr;
  // The caller's key sequence read so far, and when an unfinished one is
  // taken as it stands (on the clock's elapsed time; none: only its next
  // byte, or the call's end, finishes it).
  CallerKeyTranslator callerKeys;
  std::optional<std::chrono::nanoseconds> callerSequenceDue;
  // Asking the caller's terminal for its character set (--charset auto):
  // the answer is taken out of the caller's bytes before the translator.
  CharsetProbeState charsetProbe;
  // The start of a UTF-8 character the line holds (keys in either
  // encoding), and when it is taken as code page 437 for want of the rest.
  PartCharacterWait partCharacter;
  // The tick at which a DoorDelay ends, while it sleeps towards it.
  std::optional<std::int32_t> delayEndTick;

  // Hot keys: a local key's routine, by its code.
  bool hotKeysEnabled = false;
  std::array<Hook, kKeyHookCount> keyHooks{};
};

struct WatchState {
  // Ticks are the PC timer's, 1092 to the minute.
  std::int32_t lastTick = 0;
  std::uint16_t minuteTicks = 0;
  std::uint16_t shownTimeLeft = 0;
  bool shownWantChat = false;
  std::int32_t clockShownAt = 0;
  bool statusFrozen = false;
  bool timeFrozen = false;
  TimeLeftHook timeLeftHook = nullptr;
  // Draws status-line page p (1 to 10; 11 to 20 forced) for the watch and
  // the function keys; ShowStatusPage from the kit's initialisation
  // (InitialiseControl), empty before it.
  void (*statusPageHook)(DoorControl&, std::uint8_t page) = nullptr;
};

struct ProgramsState {
  Text shellEnterText;
  Text shellLeaveText;
  Hook swapRunHook = kNoHook;
  // The program and parameter line of the command being run, which
  // swapRunHook (a hook without arguments of its own) reads.
  Text swapRunProgram;
  Text swapRunParameters;
};
