// StartedDoor: the one way the tests build a door on the virtual platform.
// The builder writes a small installation of the BBS's files (CONFIG.RA,
// MODEM.RA, LANGUAGE.RA, EXITINFO.BBS, DORINFO1.DEF, USERON.BBS) from what a
// test names, and the door runs the kit's own initialisation and start-up
// over it, as main's does: the test door has production's hot keys, hooks
// and flags, and varies only what the test names.
#pragma once

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "call/bbs_files.h"
#include "call/call_start.h"
#include "call/exit_info.h"
#include "call/language_record.h"
#include "control/multitasker_support.h"
#include "lifecycle/door.h"
#include "lifecycle/kit_init.h"
#include "lifecycle/start_door.h"
#include "platform/files/linux_files.h"
#include "platform/virtual/virtual_platform.h"
#include "support/temp_dir.h"
#include "term/door_device.h"
#include "term/screen_control.h"
#include "util/pad_trim.h"
#include "util/unwind_to_exit.h"

// The caller's terminal as the BBS has it: AVATAR and ANSI are two bits of
// the caller's record, of which a test names one (or neither), taken as the
// start-up takes them.
inline void SetEmulationBits(ExitInfoRecord& record, Emulation emulation) {
  const auto without = [](std::uint8_t bits, std::uint8_t bit) { return static_cast<std::uint8_t>(bits & ~bit); };
  const std::uint8_t ansi = without(record.get(exitinfo::user::attribute), exitinfo::user::kAnsiBit);
  const std::uint8_t avatar = without(record.get(exitinfo::user::attribute2), exitinfo::user::kAvatarBit);
  record.set(exitinfo::user::attribute,
             static_cast<std::uint8_t>(ansi | (emulation == Emulation::Ansi ? exitinfo::user::kAnsiBit : 0)));
  record.set(exitinfo::user::attribute2,
             static_cast<std::uint8_t>(avatar | (emulation == Emulation::Avatar ? exitinfo::user::kAvatarBit : 0)));
}
inline void UseEmulation(Door& door, Emulation emulation) {
  SetEmulationBits(door.call.exitInfo, emulation);
  TakeEmulationFromRecord(door);
}

// Options of a test's door. Directories are named relative to the door's own
// temporary directory (created as the door is built; "" is the directory
// itself) or as absolute paths (or DOS paths with a drive), which are used as
// they stand.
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
  // The caller's line speed as EXITINFO.BBS gives it; 19200 unless a test
  // says, since 0 is a local call, which opens no line.
  StartedDoorBuilder& Baud(std::uint16_t speed) {
    baud_ = speed;
    return *this;
  }
  StartedDoorBuilder& Node(std::uint8_t number) {
    node_ = number;
    return *this;
  }
  // The caller as the BBS's record names them ("Test Caller" unless a test
  // says: a call without a name opens no line).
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
  // The caller's record asks for the screen to be cleared where a text
  // clears it (a clear-screen code, a form feed).
  StartedDoorBuilder& ClearScreens() {
    clearScreens_ = true;
    return *this;
  }
  // A local call: the sysop at the console, the record's speed 0.
  StartedDoorBuilder& LocalCall() { return Baud(0); }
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
  // Any field of the BBS's modem record as its MODEM.RA has it.
  StartedDoorBuilder& Modem(std::function<void(ModemImage&)> edit) {
    modemEdits_.push_back(std::move(edit));
    return *this;
  }
  // Any field of the language the BBS's language list holds, after the
  // options above have set theirs.
  StartedDoorBuilder& LanguageEntry(std::function<void(LanguageRecord&)> edit) {
    languageEdits_.push_back(std::move(edit));
    return *this;
  }
  // The caller's language, by its number in the BBS's language list.
  StartedDoorBuilder& Language(std::uint8_t number) {
    language_ = number;
    return *this;
  }
  // The form the caller reads dates in, as the record numbers it.
  StartedDoorBuilder& DateFormat(std::uint8_t format) {
    dateFormat_ = format;
    return *this;
  }
  // The caller's terminal shows RIP graphics (beside ANSI or plain text).
  StartedDoorBuilder& Rip() {
    rip_ = true;
    return *this;
  }
  StartedDoorBuilder& ScreenLength(std::uint16_t lines) {
    screenLength_ = lines;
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
  // Hot keys and the inactivity count on: the kit's initialisation leaves
  // them so, and a test may say that is what it relies on.
  StartedDoorBuilder& Watched() {
    watched_ = true;
    return *this;
  }
  // The routine that draws the status line's pages, in place of the kit's
  // (nullptr for none).
  StartedDoorBuilder& StatusPages(StatusPageHook hook) {
    statusPages_ = hook;
    return *this;
  }
  // The routines the watch calls as the caller's minutes pass and while the
  // caller is idle, in place of the kit's defaults (nullptr for none).
  StartedDoorBuilder& TimeLeftHook(::TimeLeftHook hook) {
    timeLeftHook_ = hook;
    return *this;
  }
  StartedDoorBuilder& InactivityHook(::InactivityHook hook) {
    inactivityHook_ = hook;
    return *this;
  }
  // The line opened on COM1 at the platform: a remote call's start opens it,
  // and a test may say that is what it relies on.
  StartedDoorBuilder& LineOpen() {
    lineOpen_ = true;
    return *this;
  }
  // Started, then the output device taken off again: for tests of its
  // installation.
  StartedDoorBuilder& WithoutOutputDevice() {
    outputDevice_ = false;
    return *this;
  }
  // The door after the kit's initialisation, before its start-up ran: for
  // tests of the start-up itself, which run the real one, and of what comes
  // before it. Only the platform's and the installation's options apply
  // then, set on the door as a door that has found the installation holds
  // them.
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
  // The caller's language names no text directory of its own.
  StartedDoorBuilder& WithoutLanguageTextDir() {
    languageTextDir_.reset();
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
  // its start) the state of a started one by hand, for the few tests that
  // bring a door of their own: every door this builder makes itself runs the
  // real start-up instead. Relative directories count from `base`.
  void Start(Door& door, const std::string& base = "/") const {
    SetInstallation(door, base);
    if (programDir_) door.call.programDir = AddBackslash(Text(Place(base, *programDir_)));
    door.call.started = true;
    door.terminal.fossilPort = 0;
    if (baud_) door.call.exitInfo.set(exitinfo::baudRate, *baud_);
    if (callerName_) door.call.exitInfo.set(exitinfo::user::name, Text(*callerName_));
    FillCallerRecord(door.call.exitInfo);
    if (baud_) TakeLocalModeFromRecord(door);  // a speed of 0 is a local call
    if (node_) door.call.nodeNumber = *node_;
    if (watched_) {
      door.keys.hotKeysEnabled = true;
      door.keys.inactivityCounting = true;
    }
    door.watch.statusPageHook = statusPages_.value_or(nullptr);
    door.watch.timeLeftHook = timeLeftHook_.value_or(nullptr);
    door.keys.inactivityHook = inactivityHook_.value_or(nullptr);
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
    FillConfiguration(door.call.bbsConfig, base);
    if (languageTextDir_) door.language.languageRecord.set(languagera::textDir, Text(Place(base, *languageTextDir_)));
  }
  // The fields of the BBS's configuration the options name, the test's
  // own edits last: on the CONFIG.RA the installation holds, and on the
  // configuration of a door given its state by hand.
  void FillConfiguration(ConfigImage& config, const std::string& base) const {
    if (logFile_) config.set(config::logPath, Text(Place(base, *logFile_)));
    if (messageBaseDir_) config.set(config::msgBaseDir, Text(Place(base, *messageBaseDir_)));
    if (statusColours_) {
      config.set(config::statusForeground, (*statusColours_)[0]);
      config.set(config::statusBackground, (*statusColours_)[1]);
      config.set(config::alertForeground, (*statusColours_)[2]);
      config.set(config::alertBackground, (*statusColours_)[3]);
    }
    if (semaphoreDir_) {
      config.set(config::multiLine, true);
      config.set(config::semaphoreDir, Text(Place(base, *semaphoreDir_)));
    }
    if (textFilesDir_) config.set(config::textFilesDir, Text(Place(base, *textFilesDir_)));
    for (const auto& edit : configEdits_) edit(config);
  }
  // The fields of the caller's record the options name, the test's own
  // edits last: on the EXITINFO.BBS the installation holds, and on the
  // record of a door given its state by hand. The speed and the name are
  // the caller's of each (the installation has defaults for both).
  void FillCallerRecord(ExitInfoRecord& record) const {
    record.set(exitinfo::statusLine, statusLine_);
    record.set(exitinfo::timeLimit, timeLimit_);
    if (elapsed_) record.set(exitinfo::user::elapsed, *elapsed_);
    if (screenLength_) record.set(exitinfo::user::screenLength, *screenLength_);
    if (callerLocation_) record.set(exitinfo::user::location, Text(*callerLocation_));
    if (security_) record.set(exitinfo::user::security, *security_);
    if (sysopNext_) record.set(exitinfo::sysopNext, true);
    if (language_) record.set(exitinfo::user::language, *language_);
    if (rip_) record.set(exitinfo::ripMode, true);
    if (dateFormat_) record.set(exitinfo::user::dateFormat, *dateFormat_);
    if (clearScreens_) {
      record.set(exitinfo::user::attribute,
                 static_cast<std::uint8_t>(record.get(exitinfo::user::attribute) | exitinfo::user::kClearScreenBit));
    }
    for (const auto& edit : recordEdits_) edit(record);
  }
  // The installation the options describe, as a BBS leaves it for the
  // door: the configuration and modem record in the system directory, the
  // caller's record and DORINFO1.DEF beside it (in the start directory on a
  // multi-line system), the language list, and the caller's USERON.BBS
  // record when a test names the node (the only place the node comes from).
  void WriteInstallation(const std::string& base, const std::string& startDir, const std::string& bbsDir) const {
    ConfigImage config;
    config.set(config::version, config::kLowestVersion);
    config.set(config::systemDir, Text(bbsDir));
    FillConfiguration(config, base);
    WriteFile(bbsDir + "/CONFIG.RA", config.bytes());
    ModemImage modem;
    for (const auto& edit : modemEdits_) edit(modem);
    WriteFile(bbsDir + "/MODEM.RA", modem.bytes());

    ExitInfoRecord record;
    record.set(exitinfo::baudRate, baud_.value_or(kLineSpeed));
    record.set(exitinfo::user::name, Text(callerName_.value_or(kCallerName)));
    SetEmulationBits(record, emulation_);
    if (ansiAndAvatar_) {
      record.set(exitinfo::user::attribute, exitinfo::user::kAnsiBit);
      record.set(exitinfo::user::attribute2, exitinfo::user::kAvatarBit);
    }
    FillCallerRecord(record);
    // A multi-line system's caller has their files in the node's start
    // directory, as the configuration (a test's edits included) says.
    const std::string& callDir = config.get(config::multiLine) ? startDir : bbsDir;
    WriteFile(callDir + "/EXITINFO.BBS", record.bytes());
    WriteFile(callDir + "/DORINFO1.DEF", "Test BBS\r\nSYSOP\r\nNAME\r\nCOM1\r\n19200 BAUD,N,8,1\r\n");

    LanguageRecord language;
    if (languageTextDir_) language.set(languagera::textDir, Text(Place(base, *languageTextDir_)));
    for (const auto& edit : languageEdits_) edit(language);
    WriteFile(bbsDir + "/LANGUAGE.RA", language.bytes());
    if (node_) {
      UserOnRecord userOn;
      userOn.set(useron::name, record.get(exitinfo::user::name));
      userOn.set(useron::line, *node_);
      WriteFile(bbsDir + "/USERON.BBS", userOn.bytes());
    }
  }
  static void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  static void WriteFile(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write the test's installation: " + path);
  }

  // A caller on the line: the start-up opens the line for a call with a
  // speed (none is a local call) and a caller's name.
  static constexpr std::uint16_t kLineSpeed = 19200;
  static constexpr const char* kCallerName = "Test Caller";

  // A directory option as a path on the host; a DOS path with its drive
  // ("C:\\TXT") is the BBS's own and stands as it is.
  static std::string Place(const std::string& base, const std::string& path) {
    if (path.empty()) return base;
    const bool dosDrive = path.size() >= 2 && path[1] == ':';
    return path.front() == '/' || dosDrive ? path : base + "/" + path;
  }
  // Creates the directories the options name inside the door's temporary
  // directory, before the door that works in them exists.
  void MakeDirs(const TempDir& dir) const {
    for (const std::optional<std::string>* option :
         {&currentDir_, &startDir_, &bbsDir_, &programDir_, &messageBaseDir_, &semaphoreDir_, &textFilesDir_,
          &languageTextDir_}) {
      if (*option && !(*option)->empty() && Place("/", **option) != **option) dir.MakeDir(**option);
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
  std::optional<std::uint8_t> language_;
  std::optional<std::uint8_t> dateFormat_;
  bool rip_ = false;
  std::optional<std::string> callerName_, callerLocation_;
  std::optional<std::uint16_t> security_;
  bool sysopNext_ = false;
  bool clearScreens_ = false;
  std::vector<std::function<void(ExitInfoRecord&)>> recordEdits_;
  std::vector<std::function<void(ConfigImage&)>> configEdits_;
  std::vector<std::function<void(ModemImage&)>> modemEdits_;
  std::vector<std::function<void(LanguageRecord&)>> languageEdits_;
  std::optional<std::array<std::uint8_t, 4>> statusColours_;
  bool watched_ = false;
  std::optional<StatusPageHook> statusPages_;
  std::optional<::TimeLeftHook> timeLeftHook_;
  std::optional<::InactivityHook> inactivityHook_;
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
    // The program's directory is where the program was started from.
    if (options.programDir_ && !options.programPath_)
      process.SetProgramPath(StartedDoorBuilder::Place(dir.path(), *options.programDir_) + "/tvvantor");
    if (options.started_) {
      StartUp(options, process);
    } else {
      // Before its start-up a door has been through the kit's initialisation,
      // as RunDoor does it before the application's main block.
      DetectMultitasker(door);
      KitInitialise(door);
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
  // The door started as main starts it, in its start directory over the
  // installation the options wrote; then what the start-up cannot give,
  // named by the test: its own hooks, the output device not installed yet,
  // another current directory than the start directory.
  void StartUp(const StartedDoorBuilder& options, VirtualProcess& process) {
    const std::string& base = dir.path();
    const std::string startDir =
        StartedDoorBuilder::Place(base, options.startDir_.value_or(options.currentDir_.value_or("")));
    const std::string bbsDir = StartedDoorBuilder::Place(base, options.bbsDir_.value_or("RA"));
    options.WriteInstallation(base, startDir, bbsDir);
    if (!process.GetEnv("RA")) process.SetEnv("RA", bbsDir);
    process.SetCurrentDir(startDir);
    try {
      DetectMultitasker(door);
      KitInitialise(door);
      StartDoor(door);
    } catch (const DoorEnded&) {
      std::string why;
      for (const std::string& failure : process.startFailures()) why += " " + failure;
      throw std::logic_error("the test's door did not start:" + why);
    }
    if (options.currentDir_) process.SetCurrentDir(StartedDoorBuilder::Place(base, *options.currentDir_));

    if (options.statusPages_) door.watch.statusPageHook = *options.statusPages_;
    if (options.timeLeftHook_) door.watch.timeLeftHook = *options.timeLeftHook_;
    if (options.inactivityHook_) door.keys.inactivityHook = *options.inactivityHook_;
    if (!options.outputDevice_) RemoveDoorDevice(door);
    // The test sees what its own calls send, not the start-up's.
    sentFrom_.TakeSent();
    sentFrom_.ClearLog();
    sentFrom_.ResetCounts();
  }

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
