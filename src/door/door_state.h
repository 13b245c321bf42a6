// DoorState: everything the kit knows about the current call, one record for
// the life of the door. Each part of the kit keeps its fields here, grouped
// by concern; the application changes only the hooks and flags it is given.
#pragma once

#include <array>
#include <cstdint>

#include "door/bbs_files.h"
#include "door/exit_info.h"
#include "util/text.h"

class Door;

// A procedure variable: empty (kNoHook) or a routine of the kit or the application.
using Hook = void (*)(Door&);
using TimeLeftHook = void (*)(Door&, std::uint16_t minutesLeft);
inline constexpr Hook kNoHook = nullptr;

struct BbsDetector {
  bool (*detect)(Door&) = nullptr;
  Hook exitRoutine = kNoHook;  // runs instead of writing EXITINFO.BBS back
  Text name;                   // at most 16 characters
};

enum class BbsKind : std::uint8_t { RemoteAccess = 0, Other = 1, None = 2 };

struct DoorState {
  static constexpr int kKeyHookCount = 151;
  static constexpr int kMaxDetectors = 4;

  // Directories and paths, each ending in a separator where the name says so.
  Text programDir;     // the program's directory, ending with its separator
  Text startDirPlain;  // current directory at start, no trailing separator
  Text startDir;       // startDirPlain through AddBackslash
  Text bbsDir;         // BBS system directory with a trailing backslash
  Text exitInfoPath;

  // BBS and configuration.
  BbsKind bbsKind = BbsKind::None;
  bool configLoaded = false;
  ConfigImage bbsConfig;
  ModemImage modemConfig;
  std::int16_t detectorCount = 0;
  std::int16_t detectorIndex = 0;
  std::array<BbsDetector, kMaxDetectors + 1> bbsDetectors{};

  // The caller and the call.
  ExitInfoRecord exitInfo;
  bool exitInfoLoaded = false;
  bool exitInfoWritten = false;
  bool localMode = false;
  std::uint8_t comPort = 0;
  std::uint8_t nodeNumber = 1;
  std::int32_t userOnIndex = 0;
  bool userOnFound = false;  // a USERON.BBS record carries the caller's name
  UserOnRecord userOn;
  bool ansiOn = false;
  bool avatarOn = false;

  // The serial link (breakOnPurge is read from modemConfig).
  std::uint16_t fossilPort = 255;  // FOSSIL numbering, 0 = COM1; 255 = no port

  // Door flags.
  bool started = false;
  bool hotKeysEnabled = false;
  bool statusFrozen = false;
  bool inactivityCounting = false;
  bool timeFrozen = false;
  Text shellEnterText;
  Text shellLeaveText;

  // Hooks.
  std::array<Hook, kKeyHookCount> keyHooks{};
  TimeLeftHook timeLeftHook = nullptr;
  Hook inactivityHook = kNoHook;
  Hook swapRunHook = kNoHook;

  // Multitasker: set once by DetectMultitasker. There is none on Linux, so
  // the local console's direct-video setting is never overridden by it.
  bool desqviewPresent = false;
};
