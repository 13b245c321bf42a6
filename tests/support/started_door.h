// StartedDoor: the one way the tests build a door on the virtual platform,
// with the state the door's start-up leaves it in set in one place and what
// a test varies named by StartedDoorBuilder.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "call/call_start.h"
#include "lifecycle/door.h"
#include "platform/files/linux_files.h"
#include "platform/virtual/virtual_platform.h"
#include "support/temp_dir.h"
#include "term/door_device.h"
#include "term/screen_control.h"
#include "util/pad_trim.h"

// The caller's terminal as the BBS has it: AVATAR and ANSI are two flags of
// the caller's record, of which a test names one (or neither).
inline void UseEmulation(Door& door, Emulation emulation) {
  door.call.ansiOn = emulation == Emulation::Ansi;
  door.call.avatarOn = emulation == Emulation::Avatar;
}

// Options of a test's door. Directories are named relative to the door's own
// temporary directory (created as the door is built; "" is the directory
// itself) or as absolute paths, which are used as they stand.
class StartedDoorBuilder {
 public:
  using StatusPageHook = void (*)(DoorControl&, std::uint8_t page);

  // What the caller's terminal understands; plain text unless a test says.
  StartedDoorBuilder& Emulation(::Emulation emulation) {
    emulation_ = emulation;
    return *this;
  }
  // Both of the caller's emulation flags, as a record may have them; AVATAR
  // is then the one used.
  StartedDoorBuilder& AnsiAndAvatar() {
    ansiAndAvatar_ = true;
    return *this;
  }
  // The minutes the BBS allowed the call, and the minutes it had used of
  // them before the door started.
  StartedDoorBuilder& TimeLimit(std::uint16_t minutes) {
    timeLimit_ = minutes;
    return *this;
  }
  StartedDoorBuilder& Elapsed(std::uint16_t minutes) {
    elapsed_ = minutes;
    return *this;
  }
  // The status line's page; 10, its default here, keeps the status line off so
  // the door has the whole screen.
  StartedDoorBuilder& StatusLine(std::uint8_t page) {
    statusLine_ = page;
    return *this;
  }
  // The caller's line speed as EXITINFO.BBS gives it (0 when unset).
  StartedDoorBuilder& Baud(std::uint16_t speed) {
    baud_ = speed;
    return *this;
  }
  StartedDoorBuilder& Node(std::uint8_t number) {
    node_ = number;
    return *this;
  }
  // The caller as the BBS's record names them.
  StartedDoorBuilder& CallerName(std::string name) {
    callerName_ = std::move(name);
    return *this;
  }
  StartedDoorBuilder& CallerLocation(std::string location) {
    callerLocation_ = std::move(location);
    return *this;
  }
  StartedDoorBuilder& Security(std::uint16_t level) {
    security_ = level;
    return *this;
  }
  StartedDoorBuilder& ScreenLength(std::uint16_t lines) {
    screenLength_ = lines;
    return *this;
  }
  // The caller's record asks for the screen to be cleared where a text
  // clears it (a clear-screen code, a form feed).
  StartedDoorBuilder& ClearScreens() {
    clearScreens_ = true;
    return *this;
  }
  // A local call: the sysop at the console, the record's speed 0.
  StartedDoorBuilder& LocalCall() {
    localCall_ = true;
    return *this;
  }
  // Any other field of the caller's record as the BBS wrote it, after the
  // options above have set theirs.
  StartedDoorBuilder& CallerRecord(std::function<void(ExitInfoRecord&)> edit) {
    recordEdits_.push_back(std::move(edit));
    return *this;
  }
  // Any field of the BBS's configuration as its CONFIG.RA has it, after the
  // options of the installation have set theirs.
  StartedDoorBuilder& Configuration(std::function<void(ConfigImage&)> edit) {
    configEdits_.push_back(std::move(edit));
    return *this;
  }
  // The sysop wants to chat with the caller when the door ends.
  StartedDoorBuilder& SysopNext() {
    sysopNext_ = true;
    return *this;
  }
  // The configuration's colours of the status line and of its alerts.
  StartedDoorBuilder& StatusColours(std::uint8_t foreground, std::uint8_t background, std::uint8_t alertForeground,
                                    std::uint8_t alertBackground) {
    statusColours_ = {foreground, background, alertForeground, alertBackground};
    return *this;
  }
  // Hot keys and the inactivity count on, as the kit's initialisation leaves
  // them for a call the watch looks after.
  StartedDoorBuilder& Watched() {
    watched_ = true;
    return *this;
  }
  // The routine that draws the status line's pages (none unless given).
  StartedDoorBuilder& StatusPages(StatusPageHook hook) {
    statusPages_ = hook;
    return *this;
  }
  // The routines the watch calls as the caller's minutes pass and while the
  // caller is idle (none unless given).
  StartedDoorBuilder& TimeLeftHook(::TimeLeftHook hook) {
    timeLeftHook_ = hook;
    return *this;
  }
  StartedDoorBuilder& InactivityHook(::InactivityHook hook) {
    inactivityHook_ = hook;
    return *this;
  }
  // The line opened on COM1 at the platform, as a remote call's start opens it.
  StartedDoorBuilder& LineOpen() {
    lineOpen_ = true;
    return *this;
  }
  // Started, but the output device not installed yet: for tests of its
  // installation.
  StartedDoorBuilder& WithoutOutputDevice() {
    outputDevice_ = false;
    return *this;
  }
  // The door before its start-up ran: for tests of the start-up itself,
  // which run the real one. Only the platform's and the installation's
  // options apply then.
  StartedDoorBuilder& BeforeStart() {
    started_ = false;
    return *this;
  }

  // The door's current directory, where the BBS started it; the root unless
  // given.
  StartedDoorBuilder& CurrentDir(std::string dir) {
    currentDir_ = std::move(dir);
    return *this;
  }
  // The door's start directory as its start-up records it, where it looks
  // for the BBS's files of the call.
  StartedDoorBuilder& StartDir(std::string dir) {
    startDir_ = std::move(dir);
    return *this;
  }
  // Both: the door started where the BBS started it.
  StartedDoorBuilder& StartIn(const std::string& dir) { return StartDir(dir).CurrentDir(dir); }
  StartedDoorBuilder& BbsDir(std::string dir) {
    bbsDir_ = std::move(dir);
    return *this;
  }
  StartedDoorBuilder& ProgramDir(std::string dir) {
    programDir_ = std::move(dir);
    return *this;
  }
  // The configuration's activity log file.
  StartedDoorBuilder& LogFile(std::string path) {
    logFile_ = std::move(path);
    return *this;
  }
  StartedDoorBuilder& MessageBaseDir(std::string dir) {
    messageBaseDir_ = std::move(dir);
    return *this;
  }
  // A node of a multi-line system whose semaphore files lie in `dir`.
  StartedDoorBuilder& MultiLine(std::string semaphoreDir) {
    semaphoreDir_ = std::move(semaphoreDir);
    return *this;
  }
  // The BBS's text files, and the text directory of the caller's language.
  StartedDoorBuilder& TextFilesDir(std::string dir) {
    textFilesDir_ = std::move(dir);
    return *this;
  }
  StartedDoorBuilder& LanguageTextDir(std::string dir) {
    languageTextDir_ = std::move(dir);
    return *this;
  }

  // The path the program was started by, an environment variable, and the
  // date and time the clock shows.
  StartedDoorBuilder& ProgramPath(std::string path) {
    programPath_ = std::move(path);
    return *this;
  }
  StartedDoorBuilder& Env(std::string name, std::string value) {
    env_.emplace_back(std::move(name), std::move(value));
    return *this;
  }
  StartedDoorBuilder& Now(const LocalDateTime& now) {
    now_ = now;
    return *this;
  }

  // Services of a test's own in place of the virtual ones; the test owns
  // them, and they must outlive the door. A virtual clock given here is the
  // one each time slice moves on; a process given here gets files of its own
  // that resolve paths through it.
  StartedDoorBuilder& Clock(::Clock& clock) {
    clock_ = &clock;
    return *this;
  }
  StartedDoorBuilder& Clock(VirtualClock& clock) {
    clock_ = &clock;
    advancedClock_ = &clock;
    return *this;
  }
  StartedDoorBuilder& Process(VirtualProcess& process) {
    process_ = &process;
    return *this;
  }
  StartedDoorBuilder& Files(::Files& files) {
    files_ = &files;
    return *this;
  }
  StartedDoorBuilder& Multitasker(::Multitasker& multitasker) {
    multitasker_ = &multitasker;
    return *this;
  }
  StartedDoorBuilder& Console(::Console& console) {
    console_ = &console;
    return *this;
  }
  StartedDoorBuilder& Link(::Link& link) {
    link_ = &link;
    return *this;
  }
  StartedDoorBuilder& Link(VirtualLink& link) {
    link_ = &link;
    virtualLink_ = &link;
    return *this;
  }

  // Gives a door built elsewhere (or one a test has already used before
  // its start) the state of a started one. Relative directories count from
  // `base`.
  void Start(Door& door, const std::string& base = "/") const {
    SetInstallation(door, base);
    door.call.started = true;
    door.terminal.fossilPort = 0;
    door.call.exitInfo.set(exitinfo::statusLine, statusLine_);
    door.call.exitInfo.set(exitinfo::timeLimit, timeLimit_);
    if (elapsed_) door.call.exitInfo.set(exitinfo::user::elapsed, *elapsed_);
    if (baud_) door.call.exitInfo.set(exitinfo::baudRate, *baud_);
    if (screenLength_) door.call.exitInfo.set(exitinfo::user::screenLength, *screenLength_);
    if (callerName_) door.call.exitInfo.set(exitinfo::user::name, Text(*callerName_));
    if (callerLocation_) door.call.exitInfo.set(exitinfo::user::location, Text(*callerLocation_));
    if (security_) door.call.exitInfo.set(exitinfo::user::security, *security_);
    if (sysopNext_) door.call.exitInfo.set(exitinfo::sysopNext, true);
    if (clearScreens_) {
      door.call.exitInfo.set(exitinfo::user::attribute,
                             static_cast<std::uint8_t>(door.call.exitInfo.get(exitinfo::user::attribute) | 0x02));
    }
    if (localCall_) {
      door.call.exitInfo.set(exitinfo::baudRate, 0);
      TakeLocalModeFromRecord(door);
    }
    for (const auto& edit : recordEdits_) edit(door.call.exitInfo);
    if (node_) door.call.nodeNumber = *node_;
    if (watched_) {
      door.keys.hotKeysEnabled = true;
      door.keys.inactivityCounting = true;
    }
    door.watch.statusPageHook = statusPages_;
    door.watch.timeLeftHook = timeLeftHook_;
    door.keys.inactivityHook = inactivityHook_;
    UseEmulation(door, emulation_);
    if (ansiAndAvatar_) door.call.ansiOn = door.call.avatarOn = true;
    if (outputDevice_) InstallDoorDevice(door);
    if (lineOpen_) door.platform.link.Init(0);
  }

 private:
  friend class StartedDoor;

  // What the options say of the installation (its directories, files and
  // colours), as a door that has found it holds them: a door before its
  // start gets these alone.
  void SetInstallation(Door& door, const std::string& base = "/") const {
    if (startDir_) door.call.startDir = AddBackslash(Text(Place(base, *startDir_)));
    if (bbsDir_) door.call.bbsDir = AddBackslash(Text(Place(base, *bbsDir_)));
    if (programDir_) door.call.programDir = AddBackslash(Text(Place(base, *programDir_)));
    if (logFile_) door.call.bbsConfig.set(config::logPath, Text(Place(base, *logFile_)));
    if (messageBaseDir_) door.call.bbsConfig.set(config::msgBaseDir, Text(Place(base, *messageBaseDir_)));
    if (statusColours_) {
      door.call.bbsConfig.set(config::statusForeground, (*statusColours_)[0]);
      door.call.bbsConfig.set(config::statusBackground, (*statusColours_)[1]);
      door.call.bbsConfig.set(config::alertForeground, (*statusColours_)[2]);
      door.call.bbsConfig.set(config::alertBackground, (*statusColours_)[3]);
    }
    if (semaphoreDir_) {
      door.call.bbsConfig.set(config::multiLine, true);
      door.call.bbsConfig.set(config::semaphoreDir, Text(Place(base, *semaphoreDir_)));
    }
    if (textFilesDir_) door.call.bbsConfig.set(config::textFilesDir, Text(Place(base, *textFilesDir_)));
    if (languageTextDir_) door.language.languageRecord.set(languagera::textDir, Text(Place(base, *languageTextDir_)));
    for (const auto& edit : configEdits_) edit(door.call.bbsConfig);
  }
  // A directory option as a path on the host.
  static std::string Place(const std::string& base, const std::string& path) {
    if (path.empty()) return base;
    return path.front() == '/' ? path : base + "/" + path;
  }
  // Creates the directories the options name inside the door's temporary
  // directory, before the door that works in them exists.
  void MakeDirs(const TempDir& dir) const {
    for (const std::optional<std::string>* option :
         {&currentDir_, &startDir_, &bbsDir_, &programDir_, &messageBaseDir_, &semaphoreDir_, &textFilesDir_,
          &languageTextDir_}) {
      if (*option && !(*option)->empty() && (*option)->front() != '/') dir.MakeDir(**option);
    }
  }

  ::Emulation emulation_ = ::Emulation::Plain;
  bool ansiAndAvatar_ = false;
  std::uint16_t timeLimit_ = 60;
  std::optional<std::uint16_t> elapsed_;
  std::uint8_t statusLine_ = 10;
  std::optional<std::uint16_t> baud_;
  std::optional<std::uint8_t> node_;
  std::optional<std::uint16_t> screenLength_;
  std::optional<std::string> callerName_, callerLocation_;
  std::optional<std::uint16_t> security_;
  bool sysopNext_ = false;
  bool clearScreens_ = false;
  bool localCall_ = false;
  std::vector<std::function<void(ExitInfoRecord&)>> recordEdits_;
  std::vector<std::function<void(ConfigImage&)>> configEdits_;
  std::optional<std::array<std::uint8_t, 4>> statusColours_;
  bool watched_ = false;
  StatusPageHook statusPages_ = nullptr;
  ::TimeLeftHook timeLeftHook_ = nullptr;
  ::InactivityHook inactivityHook_ = nullptr;
  bool lineOpen_ = false;
  bool outputDevice_ = true;
  bool started_ = true;

  std::optional<std::string> currentDir_, startDir_, bbsDir_, programDir_, logFile_, messageBaseDir_, semaphoreDir_,
      textFilesDir_, languageTextDir_;
  std::optional<std::string> programPath_;
  std::vector<std::pair<std::string, std::string>> env_;
  std::optional<LocalDateTime> now_;

  ::Clock* clock_ = nullptr;
  VirtualClock* advancedClock_ = nullptr;
  VirtualProcess* process_ = nullptr;
  ::Files* files_ = nullptr;
  ::Multitasker* multitasker_ = nullptr;
  ::Console* console_ = nullptr;
  ::Link* link_ = nullptr;
  VirtualLink* virtualLink_ = nullptr;
};

// A temporary directory, the virtual platform (with any services the test
// gave in place of its own) and a door on it, built as the options say.
class StartedDoor {
 public:
  explicit StartedDoor(const StartedDoorBuilder& options = {})
      : vp(CurrentDir(dir, options)),
        processFiles_(FilesOf(options.process_)),
        platform_{options.clock_ ? *options.clock_ : vp.clock(),
                  options.files_ ? *options.files_ : processFiles_ ? *processFiles_ : vp.files(),
                  options.process_ ? *options.process_ : vp.process(),
                  options.multitasker_ ? *options.multitasker_ : vp.multitasker(),
                  options.console_ ? *options.console_ : vp.console(),
                  options.link_ ? *options.link_ : vp.link()},
        door(platform_),
        sentFrom_(options.virtualLink_ ? *options.virtualLink_ : vp.link()) {
    VirtualProcess& process = options.process_ ? *options.process_ : vp.process();
    VirtualClock& clock = options.advancedClock_ ? *options.advancedClock_ : vp.clock();
    if (options.advancedClock_) vp.multitasker().SetAdvancedClock(options.advancedClock_);
    if (options.process_ && options.currentDir_) process.SetCurrentDir(vp.process().CurrentDir());
    if (options.programPath_) process.SetProgramPath(*options.programPath_);
    for (const auto& [name, value] : options.env_) process.SetEnv(name, value);
    if (options.now_) clock.SetNow(*options.now_);
    if (options.started_) {
      options.Start(door, dir.path());
    } else {
      options.SetInstallation(door, dir.path());
    }
  }
  StartedDoor(const StartedDoor&) = delete;
  StartedDoor& operator=(const StartedDoor&) = delete;

  // What reached the caller since the last call.
  std::string Sent() { return sentFrom_.TakeSent(); }
  // The caller's terminal as the BBS has it from now on.
  void UseEmulation(Emulation emulation) { ::UseEmulation(door, emulation); }

 private:
  static std::string CurrentDir(const TempDir& dir, const StartedDoorBuilder& options) {
    options.MakeDirs(dir);
    return options.currentDir_ ? StartedDoorBuilder::Place(dir.path(), *options.currentDir_) : "/";
  }
  static std::optional<LinuxFiles> FilesOf(VirtualProcess* process) {
    if (process == nullptr) return std::nullopt;
    return std::optional<LinuxFiles>(std::in_place, *process);
  }

 public:
  // The members in the order they are built: each needs those above it.
  TempDir dir;
  VirtualPlatform vp;

 private:
  // Files that resolve paths through a process the test gave.
  std::optional<LinuxFiles> processFiles_;
  Platform platform_;

 public:
  Door door;

 private:
  VirtualLink& sentFrom_;
};
