// DoorState: everything the kit knows about the current call, one record for
// the life of the door. Each part of the kit keeps its fields here, grouped
// by concern; the application changes only the hooks and flags it is given.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "control/caller_bytes.h"
#include "control/caller_key_translation.h"
#include "control/cursor_report_catcher.h"
#include "door/bbs_files.h"
#include "door/exit_info.h"
#include "door/language_record.h"
#include "platform/files/files.h"
#include "util/text.h"

class Door;

// A procedure variable: empty (kNoHook) or a routine of the kit or the application.
using Hook = void (*)(Door&);
using TimeLeftHook = void (*)(Door&, std::uint16_t minutesLeft);
// Called with the idle minutes; true disconnects the caller.
using InactivityHook = bool (*)(Door&, std::uint16_t idleMinutes);
inline constexpr Hook kNoHook = nullptr;

struct BbsDetector {
  bool (*detect)(Door&) = nullptr;
  Hook exitRoutine = kNoHook;  // runs instead of writing EXITINFO.BBS back
  Text name;                   // at most 16 characters
};

// Where a lower layer of the kit must call a higher one, the higher one's
// routine is installed here when the kit initialises (InstallUpwardCalls), so
// the lower layer links without it: the output device waits for keys and
// polls input between chunks and gives the time to the door's one wait while
// it waits for a stop key, an inline code pauses, waits for Enter, shows a
// file or runs a command, a hot key shows a file. Each is set for the whole
// life of the door.
struct UpwardCalls {
  bool (*pollKeys)(Door&) = nullptr;
  std::uint8_t (*getKey)(Door&) = nullptr;
  void (*giveTimeSlice)(Door&) = nullptr;
  std::uint8_t (*getKeyFrom)(Door&, const Text& keys) = nullptr;
  void (*doorDelay)(Door&, std::uint16_t milliseconds) = nullptr;
  void (*runCommand)(Door&, const Text& line) = nullptr;
  std::uint8_t (*displayFile)(Door&, const Text& name, const Text& stopKeys, std::uint8_t paging) = nullptr;
};

enum class BbsKind : std::uint8_t { RemoteAccess = 0, Other = 1, None = 2 };

struct DoorState {
  static constexpr int kKeyHookCount = 151;
  static constexpr int kMaxDetectors = 4;

  // Directories and paths, each ending in a separator where the name says so.
  Text programDir;     // the program's directory, ending with its separator
  Text startDirPlain;  // current directory at start, no trailing separator
  // Where the BBS's files for this node are read: startDirPlain through
  // AddBackslash, or the directory --drop-file names when the BBS starts
  // the door in the door's own directory.
  Text startDir;
  Text namedDoor32;    // --drop-file's DOOR32.SYS when it named the file itself; Remote Access is then not looked for
  Text bbsDir;         // BBS system directory with a trailing backslash
  Text exitInfoPath;
  // programDir + "KEMO.LOG" whole: the configuration's log field, where the
  // default also goes, holds 60 characters and would cut a long door directory.
  Text defaultLogPath;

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
  InactivityHook inactivityHook = nullptr;
  Hook swapRunHook = kNoHook;
  UpwardCalls above;
  // External programs: the program and parameter line of the command being
  // run, which swapRunHook (a hook without arguments of its own) reads.
  Text swapRunProgram;
  Text swapRunParameters;

  // Multitasker: set once by DetectMultitasker. There is none on Linux, so
  // the local console's direct-video setting is never overridden by it.
  bool desqviewPresent = false;

  // Key input: the two typed-ahead buffers (oldest key first) and the idle
  // count. pauseKeys is never filled by this program.
  Text localKeys;
  Text remoteKeys;
  bool remotePairPending = false;  // the next key must be the caller's code byte
  bool lastKeyLocal = false;
  Text pauseKeys;
  std::uint16_t idleTicks = 0;
  std::uint16_t idleMark = 0;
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

  // Time and carrier watch: ticks are the PC timer's, 1092 to the minute.
  std::int32_t lastTick = 0;
  std::uint16_t minuteTicks = 0;
  std::uint16_t shownTimeLeft = 0;
  bool shownWantChat = false;
  std::int32_t clockShownAt = 0;
  // Draws status-line page p (1 to 10; 11 to 20 forced) for the watch and
  // the function keys; empty until the status line is installed.
  void (*statusPageHook)(Door&, std::uint8_t page) = nullptr;

  // Screen control: the attribute the caller's terminal is known to have
  // (the local one is the console's own), and the AVATAR insert mode.
  std::uint8_t remoteAttr = 0x07;
  bool avatarInsert = false;
  // NODE<n>.RA was shown but could not be deleted: it is not shown again.
  bool nodeMessagesKept = false;
  // Its lines are being shown: a clear screen among them shows none again.
  bool showingNodeMessages = false;

  // Door output device: whether it carries the write statements yet, and the
  // keys that stop output (a NUL in front: output is stopped).
  bool doorDeviceInstalled = false;
  Text stopKeys;
  // While DrainLine sleeps in the door's one wait: the tick it began at (it
  // looks at the line again at the next) and the output then still queued.
  std::optional<std::int32_t> drainTickBefore;
  std::size_t drainQueuedBefore = 0;

  // Text-file display: whether a display runs (a display started meanwhile
  // is nested) with the paging it was given.
  bool displayActive = false;
  std::uint8_t displayPaging = 0;
  // How many displays run inside one another (the outermost counts), and
  // whether this call's log already tells of one that nested too deep.
  std::uint8_t displayDepth = 0;
  bool displayTooDeepLogged = false;

  // Language texts: the record of the language in use, and its .RAL file,
  // open from LoadLanguage until CloseLanguage; textCount is 0 while none is.
  // The three settings are the kit's; nothing in this program changes them.
  LanguageRecord languageRecord;
  std::unique_ptr<FileHandle> languageFile;
  std::uint16_t textCount = 0;
  Text defaultLanguageFile = "ENGLISH.RAL";  // a whole path: it is opened as it stands
  bool showLanguageWarnings = true;
  bool useTextColours = true;
};
